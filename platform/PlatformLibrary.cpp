// Platform services live beside this file.
