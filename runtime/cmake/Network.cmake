# Model downloads go over HTTPS with QtNetwork.
target_link_libraries(PellumarRuntime PUBLIC Qt6::Network)
