# toolkit_sdl layer
