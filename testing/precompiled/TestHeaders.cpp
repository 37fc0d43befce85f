// The precompiled test headers' own target needs one source to compile them with; it has no code.
