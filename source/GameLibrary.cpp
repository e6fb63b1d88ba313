// Game classes live beside this file.
