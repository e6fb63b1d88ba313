#pragma once
// The GL entry points the renderer's parts call: OpenGL 2.1 with the
// framebuffer-object functions, declared as prototypes (Mesa and the
// desktop drivers export them directly).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
