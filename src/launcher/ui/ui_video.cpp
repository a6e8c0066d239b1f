/*
 * Owns the GL objects behind the console picture and behind image draws elsewhere in the UI: a
 * picture texture rebuilt whenever an upload's size changes, a nearest and a trilinear sampler,
 * and the CRT and TV filter programs. ui_render_init makes them, ui_render_ready keys on the
 * trilinear sampler, and ui_render_shutdown frees them. Nothing is drawn directly. Draws queue
 * draw-list callbacks that, while the library renders, bind a sampler to unit 0 or swap in a
 * filter program, and a reset callback after each image hands the library its state back.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "launcher/ui/ui.h"
#include "launcher/ui/ui_render.h"
#include "platform/sdl/gl.h"

// The console picture in the window: one texture that follows the picture's
// size, two samplers (nearest; linear with mips) and the two filter shaders.
// The shaders take over the UI library's own program for the picture's draw
// command and hand it back afterwards.

struct FilterShader {
    GLuint program;  // 0 when it did not build
    // Uniform locations, -1 for a name the program lacks; GL ignores uniform calls at -1.
    GLint projection;
    GLint texture;
    GLint picture;     // (lines, pixels across) of the console picture
    // -1 for an input the linker dropped; set_vertex_layout skips those.
    GLint attribs[3];  // position, texture coordinates, colour
};

// Nonzero once ui_render_init has run; ui_render_ready keys on it.
static GLuint s_trilinear;
static GLuint s_point;
static FilterShader s_crt;
static FilterShader s_tv;
// Together with s_video_w and s_video_h: all three are 0 whenever no usable picture texture
// exists.
static GLuint s_video;
static int s_video_w;
static int s_video_h;
// Set by ui_draw_video when the draw is queued, and read by use_filter when the list renders, for
// both filters.
static float s_crt_lines;
static float s_crt_width;

// Shared by both filters. Its inputs mirror ImDrawVert's position, texture coordinates and colour,
// so the library's vertex buffer feeds it unchanged.
static const char* const VERTEX_SHADER = R"(#version 330 core
uniform mat4 u_projection;
in vec2 a_position;
in vec2 a_uv;
in vec4 a_colour;
out vec2 v_uv;
out vec4 v_colour;
void main()
{
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// A tube monitor: the glass bulges (points near the edge come from further
// out, and what falls outside the picture is black); each output row mixes
// the two nearest console lines through a Gaussian beam that widens with
// brightness; then a slot mask on the output columns and a vignette. The
// arithmetic runs on squared colours, close to linear light.
static const char* const CRT_SHADER = R"(#version 330 core
uniform sampler2D u_texture;
uniform vec2 u_picture;
in vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;

vec3 line_colour(float x, float row, float lines)
{
    vec3 c = textureLod(u_texture, vec2(x, (row + 0.5) / lines), 0.0).rgb;
    return c * c;
}

float beam(vec3 c, float d)
{
    float sigma = 0.22 + 0.16 * dot(c, vec3(0.3, 0.59, 0.11));
    return exp(-(d * d) / (2.0 * sigma * sigma));
}

void main()
{
    vec2 c = v_uv - 0.5;
    vec2 uv = v_uv + c * dot(c, c) * 0.07;
    float lines = u_picture.x;
    float y = uv.y * lines - 0.5;
    float row = floor(y);
    float f = y - row;
    vec3 upper = line_colour(uv.x, row, lines);
    vec3 lower = line_colour(uv.x, row + 1.0, lines);
    vec3 colour = (upper * beam(upper, f) + lower * beam(lower, 1.0 - f)) * 1.45;
    int column = int(mod(floor(gl_FragCoord.x), 3.0));
    vec3 mask = vec3(0.82);
    mask[column] = 1.12;
    colour *= mask;
    colour *= pow(clamp(16.0 * uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y), 0.0, 1.0), 0.18);
    o_colour = vec4(sqrt(clamp(colour, 0.0, 1.0)), 1.0) * v_colour;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        o_colour = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// A soft television: a Gaussian blur of 0.62 console pixel across and 0.42
// line down, 7 x 5 taps half a pixel apart, averaged in squared colours.
static const char* const TV_SHADER = R"(#version 330 core
uniform sampler2D u_texture;
uniform vec2 u_picture;
in vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;

void main()
{
    const float SIGMA_X = 0.62;
    const float SIGMA_Y = 0.42;
    vec2 one = vec2(1.0 / u_picture.y, 1.0 / u_picture.x);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int j = 0; j < 5; j++) {
        float dy = float(j - 2) * 0.5;
        float wy = exp(-(dy * dy) / (2.0 * SIGMA_Y * SIGMA_Y));
        for (int i = 0; i < 7; i++) {
            float dx = float(i - 3) * 0.5;
            float w = wy * exp(-(dx * dx) / (2.0 * SIGMA_X * SIGMA_X));
            vec3 c = textureLod(u_texture, v_uv + vec2(dx, dy) * one, 0.0).rgb;
            sum += c * c * w;
            total += w;
        }
    }
    o_colour = vec4(sqrt(sum / total), 1.0) * v_colour;
}
)";

// Returns 0 when compiling fails, after logging the info log (cut to 1023 characters) and deleting
// the shader.
static GLuint compile_shader(GLenum kind, const char* source, const char* name)
{
    GLuint shader = g_gl.CreateShader(kind);
    g_gl.ShaderSource(shader, 1, &source, nullptr);
    g_gl.CompileShader(shader);
    GLint ok = 0;
    g_gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    char message[1024] = "";
    g_gl.GetShaderInfoLog(shader, (GLsizei)sizeof message, nullptr, message);
    fprintf(stderr, "UI: the %s shader does not compile: %s\n", name, message);
    g_gl.DeleteShader(shader);
    return 0;
}

static GLuint link_program(GLuint vertex, GLuint fragment, const char* name)
{
    GLuint program = g_gl.CreateProgram();
    g_gl.AttachShader(program, vertex);
    g_gl.AttachShader(program, fragment);
    g_gl.LinkProgram(program);
    GLint ok = 0;
    g_gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    char message[1024] = "";
    g_gl.GetProgramInfoLog(program, (GLsizei)sizeof message, nullptr, message);
    fprintf(stderr, "UI: the %s shader does not link: %s\n", name, message);
    g_gl.DeleteProgram(program);
    return 0;
}

// Builds a filter from its fragment shader; the program is 0 on failure.
static FilterShader build_filter(const char* fragment_source, const char* name)
{
    // The vertex shader is compiled anew for each filter. Both shaders are deleted after linking,
    // as the program keeps what it needs; on any failure the whole filter stays zero.
    FilterShader filter = {};
    GLuint vertex = compile_shader(GL_VERTEX_SHADER, VERTEX_SHADER, name);
    GLuint fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_source, name);
    if (vertex && fragment)
        filter.program = link_program(vertex, fragment, name);
    if (vertex)
        g_gl.DeleteShader(vertex);
    if (fragment)
        g_gl.DeleteShader(fragment);
    if (!filter.program)
        return filter;
    // Looked up only on success, so a failed filter never reaches use_filter.
    filter.projection = g_gl.GetUniformLocation(filter.program, "u_projection");
    filter.texture = g_gl.GetUniformLocation(filter.program, "u_texture");
    filter.picture = g_gl.GetUniformLocation(filter.program, "u_picture");
    filter.attribs[0] = g_gl.GetAttribLocation(filter.program, "a_position");
    filter.attribs[1] = g_gl.GetAttribLocation(filter.program, "a_uv");
    filter.attribs[2] = g_gl.GetAttribLocation(filter.program, "a_colour");
    return filter;
}

static void free_filter(FilterShader* filter)
{
    if (filter->program)
        g_gl.DeleteProgram(filter->program);
    *filter = FilterShader{};
}

// Sampler objects override the texture's own filter and wrap settings while bound; the huge
// MAX_LOD lets every mip level be used.
static GLuint make_sampler(GLint min_filter, GLint mag_filter)
{
    GLuint sampler = 0;
    g_gl.GenSamplers(1, &sampler);
    g_gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min_filter);
    g_gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag_filter);
    g_gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    g_gl.SamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    g_gl.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, 0.0f);
    g_gl.SamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, 3.4e38f);
    return sampler;
}

void ui_render_init()
{
    s_trilinear = make_sampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    s_point = make_sampler(GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
    s_crt = build_filter(CRT_SHADER, "crt");
    s_tv = build_filter(TV_SHADER, "tv");
}

int ui_render_ready()
{
    return s_trilinear != 0;
}

void ui_render_shutdown()
{
    if (!ui_render_ready())
        return;
    free_filter(&s_crt);
    free_filter(&s_tv);
    GLuint samplers[2] = {s_trilinear, s_point};
    g_gl.DeleteSamplers(2, samplers);
    s_trilinear = s_point = 0;
    // The picture texture is freed here too, and its size reset so the next upload creates a new
    // one.
    if (s_video)
        g_gl.DeleteTextures(1, &s_video);
    s_video = 0;
    s_video_w = s_video_h = 0;
}

static void bind_sampler(const ImDrawList*, const ImDrawCmd* command)
{
    // The callback data carries the sampler name itself, cast to a pointer; unit 0 is where the
    // library's OpenGL backend binds image textures.
    g_gl.BindSampler(0, (GLuint)(uintptr_t)command->UserCallbackData);
}

void ui_render_linear_sampling(ImDrawList* draw)
{
    draw->AddCallback(bind_sampler, (void*)(uintptr_t)s_trilinear);
}

void ui_render_restore(ImDrawList* draw)
{
    draw->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// Matches ImDrawVert: two floats of position, two of texture coordinates and four colour bytes
// normalised to 0..1, all with the vertex's size as stride.
static void set_vertex_layout(const FilterShader* filter)
{
    static const struct {
        GLint size;
        GLenum type;
        GLboolean normalized;
        size_t offset;
    } FIELDS[3] = {
        {2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos)},
        {2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv)},
        {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col)},
    };
    for (int i = 0; i < 3; i++) {
        if (filter->attribs[i] < 0)
            continue;
        GLuint attrib = (GLuint)filter->attribs[i];
        g_gl.EnableVertexAttribArray(attrib);
        g_gl.VertexAttribPointer(attrib, FIELDS[i].size, FIELDS[i].type, FIELDS[i].normalized,
                                    (GLsizei)sizeof(ImDrawVert), (const void*)FIELDS[i].offset);
    }
}

// Runs while the UI library renders, with its program, vertex array and
// vertex buffer bound: takes the library's projection over, switches to the
// filter and points the filter's inputs at the library's vertices.
static void use_filter(const ImDrawList*, const ImDrawCmd* command)
{
    const FilterShader* filter = (const FilterShader*)command->UserCallbackData;
    GLint library_program = 0;
    // The projection is copied from the library's own program uniform ProjMtx. If it cannot be
    // found, the matrix stays zero and every vertex lands at the origin, so nothing shows.
    g_gl.GetIntegerv(GL_CURRENT_PROGRAM, &library_program);
    float projection[16] = {};
    GLint location = g_gl.GetUniformLocation((GLuint)library_program, "ProjMtx");
    if (library_program && location >= 0)
        g_gl.GetUniformfv((GLuint)library_program, location, projection);
    g_gl.UseProgram(filter->program);
    g_gl.UniformMatrix4fv(filter->projection, 1, GL_FALSE, projection);
    // Both shaders sample unit 0, where the library has bound the picture texture for this
    // command.
    g_gl.Uniform1i(filter->texture, 0);
    g_gl.Uniform2f(filter->picture, s_crt_lines, s_crt_width);
    set_vertex_layout(filter);
    // The shaders read level 0 with textureLod, so the sampler's mip setting does not matter; it
    // gives linear filtering between texels.
    g_gl.BindSampler(0, s_trilinear);
}

void ui_video_update(const uint32_t* rgba, int w, int h)
{
    if (!ui_render_ready() || !rgba || w <= 0 || h <= 0)
        return;
    GLint bound = 0;
    g_gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Recreated only when the size changes, for example 256 x 224 then 320 x 240; frames of the
    // same size just overwrite the texels.
    if (!s_video || w != s_video_w || h != s_video_h) {
        if (s_video && (GLuint)bound == s_video)
            bound = 0;  // a deleted texture cannot be bound again
        if (s_video)
            g_gl.DeleteTextures(1, &s_video);
        // Cleared before creating, so a failure leaves the size 0 together with s_video 0.
        s_video_w = s_video_h = 0;
        platform_gl_clear_errors();
        g_gl.GenTextures(1, &s_video);
        g_gl.BindTexture(GL_TEXTURE_2D, s_video);
        // One level only, so the texture is complete without mips under any sampler.
        g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Allocates storage only; the texels come from TexSubImage2D below.
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (g_gl.GetError() != GL_NO_ERROR) {
            g_gl.DeleteTextures(1, &s_video);
            s_video = 0;
            g_gl.BindTexture(GL_TEXTURE_2D, (GLuint)bound);
            return;
        }
        s_video_w = w;
        s_video_h = h;
    }
    g_gl.BindTexture(GL_TEXTURE_2D, s_video);
    g_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // rgba must hold w x h pixels; rows of 4 x w bytes always meet the alignment of 4.
    g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    g_gl.BindTexture(GL_TEXTURE_2D, (GLuint)bound);
}

void ui_draw_video(ImDrawList* draw, ImVec2 p0, ImVec2 p1, int filter, int width, int lines)
{
    if (!s_video)
        return;
    // CRT and TV use their shaders, and any other value draws with a sampler, nearest only for
    // UI_VIDEO_SHARP. A CRT request whose program is 0 falls back to the trilinear sampler.
    const FilterShader* shader = filter == UI_VIDEO_CRT ? &s_crt : filter == UI_VIDEO_TV ? &s_tv : nullptr;
    if (shader && shader->program) {
        s_crt_lines = (float)(lines < 1 ? 240 : lines);
        s_crt_width = (float)(width < 1 ? 320 : width);
        draw->AddCallback(use_filter, (void*)shader);
    } else {
        draw->AddCallback(bind_sampler, (void*)(uintptr_t)(filter == UI_VIDEO_SHARP ? s_point : s_trilinear));
    }
    // White vertex colour, so the multiply by it in the shaders and in the library leaves the
    // picture's colours unchanged.
    draw->AddImage((ImTextureID)(uintptr_t)s_video, p0, p1, ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE);
    // Ends the override, so later commands in the list draw with the library's own setup.
    ui_render_restore(draw);
}

unsigned int ui_video_texture()
{
    // 0 before the first upload, and after a failed resize or ui_render_shutdown.
    return s_video;
}
