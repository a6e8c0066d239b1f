/*
 * Lists, as an X-macro, each OpenGL entry point the UI layer calls itself, pairing each
 * function-pointer type from glcorearb.h with the GL name minus its gl prefix. The list is
 * expanded into the fields of UiGl and can be expanded again with another X. A new call therefore
 * needs only one X(type, Name) line here, and every expansion picks it up.
 */
#pragma once

#include <GL/glcorearb.h>

// The OpenGL calls the UI layer makes itself (textures, samplers, the filter
// shaders), looked up through SDL on the window's context.

#define UI_GL_FUNCTIONS(X)                                  \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                    \
    X(PFNGLGETERRORPROC, GetError)                          \
    X(PFNGLGENTEXTURESPROC, GenTextures)                    \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)              \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                    \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                      \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)              \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                    \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                    \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)              \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)        \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)        \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                    \
    X(PFNGLCREATESHADERPROC, CreateShader)                  \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                  \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                    \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)          \
    X(PFNGLDELETESHADERPROC, DeleteShader)                  \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                \
    X(PFNGLATTACHSHADERPROC, AttachShader)                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                    \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)        \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)      \
    X(PFNGLGETUNIFORMFVPROC, GetUniformfv)                  \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                        \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                        \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)          \
    X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation)        \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)

// One pointer field per list entry, in list order, each typed with its PFN prototype so calls
// through it are checked against the GL signature.
struct UiGl {
#define UI_GL_MEMBER(type, name) type name;
    UI_GL_FUNCTIONS(UI_GL_MEMBER)
#undef UI_GL_MEMBER
};

// Shared by every file that includes this header. Nothing here fills it, so calls through it must
// wait for ui_gl_load.
extern UiGl g_ui_gl;

// Looks every function up on the current context; 1 when all were found.
int ui_gl_load();
// Drops errors left by earlier calls, so that the next check sees its own.
void ui_gl_clear_errors();
