#pragma once
// OpenGL 3.3 core entry points. Mesa's libGL exports them all, so the
// prototypes are used directly. The browser build gets the same calls from
// WebGL2 (OpenGL ES 3.0).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>  // the extensions WebGL2 offers (anisotropic filtering)
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
