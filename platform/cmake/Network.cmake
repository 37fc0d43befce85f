# Model files come over HTTPS through QtNetwork (linux/qtnetwork/).
target_link_libraries(PellumarPlatform PUBLIC Qt6::Network)
