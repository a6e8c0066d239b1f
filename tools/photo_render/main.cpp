// Renders the launcher's photograph: a pool table under a hanging lamp in a
// dark room, with a broken rack of glossy balls, path traced with soft
// shadows, depth of field and a filmic tone curve, and saves it as a JPEG.
//
// Usage: photo_render --out FILE.jpg|FILE.png [--width W] [--height H] [--samples N]
//
// The output depends only on the arguments (a fixed random sequence per
// pixel), so the committed picture can be rendered again exactly.

#include <math.h>
#include <stb_image_write.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Vec {
    double x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec operator*(Vec a, Vec b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec normalize(Vec a) { return a * (1.0 / sqrt(dot(a, a))); }

const double PI = 3.14159265358979323846;

// A small deterministic generator (PCG-style) per pixel.
struct Random {
    uint64_t state;
    double next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        uint32_t x = (uint32_t)(((state >> 18) ^ state) >> 27);
        uint32_t rot = (uint32_t)(state >> 59);
        x = (x >> rot) | (x << ((32 - rot) & 31));
        return x / 4294967296.0;
    }
};

enum Material { FELT, WOOD, FLOOR, WALL, BALL, POCKET, LAMP, SHADE };

struct Hit {
    double t;
    Vec normal;
    int material;
    int ball;  // index into BALLS for BALL
};

struct Box {
    Vec lo, hi;
    int material;
};

// Ball positions on the bed (x across, z along the table) and their number
// (0 the cue ball), with the axis their stripe and spots turn about.
struct Ball {
    double x, z;
    int number;
    Vec axis;
};

const double BALL_RADIUS = 0.028575;
const double HALF_WIDTH = 0.635;   // playing area, metres
const double HALF_LENGTH = 1.27;
const double CUSHION = 0.05;       // cushion width
const double RAIL = 0.13;          // wooden rail width beyond the cushion
const double RAIL_TOP = 0.042;     // above the bed

const Vec BALL_COLOURS[9] = {
    {0.85, 0.82, 0.74},  // cue ball
    {0.95, 0.70, 0.05},  // 1 yellow
    {0.04, 0.12, 0.55},  // 2 blue
    {0.75, 0.05, 0.04},  // 3 red
    {0.25, 0.06, 0.40},  // 4 purple
    {0.95, 0.35, 0.03},  // 5 orange
    {0.03, 0.35, 0.12},  // 6 green
    {0.40, 0.05, 0.04},  // 7 maroon
    {0.02, 0.02, 0.02},  // 8 black
};

std::vector<Box> s_boxes;
std::vector<Ball> s_balls;

// The lamp: a rectangle facing down above the table.
const double LAMP_Y = 1.05;
const double LAMP_HALF_X = 0.22;
const double LAMP_HALF_Z = 0.75;
const Vec LAMP_RADIANCE = {17.0, 15.0, 12.0};

Vec random_axis(Random* random)
{
    double z = random->next() * 2 - 1;
    double a = random->next() * 2 * PI;
    double r = sqrt(1 - z * z);
    return {r * cos(a), r * sin(a), z};
}

void build_scene()
{
    // Bed, cushions, rails and the table's body.
    double outer_x = HALF_WIDTH + CUSHION + RAIL;
    double outer_z = HALF_LENGTH + CUSHION + RAIL;
    s_boxes.push_back({{-HALF_WIDTH - CUSHION, -0.05, -HALF_LENGTH - CUSHION}, {HALF_WIDTH + CUSHION, 0.0, HALF_LENGTH + CUSHION}, FELT});
    s_boxes.push_back({{-HALF_WIDTH - CUSHION, 0, -HALF_LENGTH - CUSHION}, {-HALF_WIDTH, 0.036, HALF_LENGTH + CUSHION}, FELT});
    s_boxes.push_back({{HALF_WIDTH, 0, -HALF_LENGTH - CUSHION}, {HALF_WIDTH + CUSHION, 0.036, HALF_LENGTH + CUSHION}, FELT});
    s_boxes.push_back({{-HALF_WIDTH, 0, -HALF_LENGTH - CUSHION}, {HALF_WIDTH, 0.036, -HALF_LENGTH}, FELT});
    s_boxes.push_back({{-HALF_WIDTH, 0, HALF_LENGTH}, {HALF_WIDTH, 0.036, HALF_LENGTH + CUSHION}, FELT});
    s_boxes.push_back({{-outer_x, -0.06, -outer_z}, {-HALF_WIDTH - CUSHION, RAIL_TOP, outer_z}, WOOD});
    s_boxes.push_back({{HALF_WIDTH + CUSHION, -0.06, -outer_z}, {outer_x, RAIL_TOP, outer_z}, WOOD});
    s_boxes.push_back({{-HALF_WIDTH - CUSHION, -0.06, -outer_z}, {HALF_WIDTH + CUSHION, RAIL_TOP, -HALF_LENGTH - CUSHION}, WOOD});
    s_boxes.push_back({{-HALF_WIDTH - CUSHION, -0.06, HALF_LENGTH + CUSHION}, {HALF_WIDTH + CUSHION, RAIL_TOP, outer_z}, WOOD});
    s_boxes.push_back({{-outer_x + 0.05, -0.78, -outer_z + 0.05}, {outer_x - 0.05, -0.06, outer_z - 0.05}, WOOD});
    // The lamp's shade around the light.
    s_boxes.push_back({{-LAMP_HALF_X - 0.04, LAMP_Y, -LAMP_HALF_Z - 0.04}, {LAMP_HALF_X + 0.04, LAMP_Y + 0.12, LAMP_HALF_Z + 0.04}, SHADE});

    // A rack broken by the cue ball: most balls still near the foot spot,
    // some rolled out towards the middle.
    Random random = {12345};
    double d = BALL_RADIUS * 2.02;
    double foot_z = -HALF_LENGTH / 2;
    static const int ORDER[15] = {1, 9, 2, 10, 8, 3, 11, 7, 14, 4, 5, 13, 15, 6, 12};
    int i = 0;
    for (int row = 0; row < 5; row++) {
        for (int k = 0; k <= row; k++, i++) {
            double x = (k - row / 2.0) * d;
            double z = foot_z - row * d * 0.866;
            s_balls.push_back({x, z, ORDER[i], random_axis(&random)});
        }
    }
    // Balls knocked out of the rack.
    const struct {
        int index;
        double x, z;
    } MOVED[] = {{0, 0.16, -0.34}, {2, -0.30, -0.52}, {5, 0.42, -0.88}, {9, -0.21, -0.18}, {12, 0.05, -0.05}};
    for (const auto& moved : MOVED) {
        s_balls[moved.index].x = moved.x;
        s_balls[moved.index].z = moved.z;
    }
    s_balls.push_back({0.22, 0.42, 0, random_axis(&random)});
}

bool hit_box(const Box& box, Vec o, Vec d, double t_max, Hit* hit)
{
    double t0 = 1e-6, t1 = t_max;
    int axis = -1;
    double sign = 0;
    const double* lo = &box.lo.x;
    const double* hi = &box.hi.x;
    const double* origin = &o.x;
    const double* direction = &d.x;
    for (int a = 0; a < 3; a++) {
        double inv = 1.0 / direction[a];
        double near = (lo[a] - origin[a]) * inv;
        double far = (hi[a] - origin[a]) * inv;
        double s = -1;
        if (near > far) {
            std::swap(near, far);
            s = 1;
        }
        if (near > t0) {
            t0 = near;
            axis = a;
            sign = s;
        }
        t1 = std::min(t1, far);
        if (t0 > t1)
            return false;
    }
    if (axis < 0)
        return false;  // inside the box
    Vec n = {0, 0, 0};
    (&n.x)[axis] = sign;
    *hit = {t0, n, box.material, -1};
    return true;
}

bool hit_sphere(Vec centre, double radius, Vec o, Vec d, double t_max, double* t)
{
    Vec oc = o - centre;
    double b = dot(oc, d);
    double c = dot(oc, oc) - radius * radius;
    double disc = b * b - c;
    if (disc < 0)
        return false;
    double root = -b - sqrt(disc);
    if (root < 1e-6 || root > t_max)
        return false;
    *t = root;
    return true;
}

Vec ball_centre(const Ball& ball)
{
    return {ball.x, BALL_RADIUS, ball.z};
}

// Pockets: dark discs at the corners and the middles of the long sides.
bool in_pocket(Vec p)
{
    static const double POCKETS[6][2] = {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
    for (const auto& pocket : POCKETS) {
        double dx = p.x - pocket[0] * (HALF_WIDTH + 0.02);
        double dz = p.z - pocket[1] * (HALF_LENGTH + (pocket[1] != 0 ? 0.02 : 0));
        if (dx * dx + dz * dz < 0.065 * 0.065)
            return true;
    }
    return false;
}

bool trace(Vec o, Vec d, Hit* best)
{
    best->t = 1e30;
    bool any = false;
    Hit hit;
    for (const Box& box : s_boxes) {
        if (hit_box(box, o, d, best->t, &hit)) {
            *best = hit;
            any = true;
        }
    }
    for (size_t i = 0; i < s_balls.size(); i++) {
        double t;
        Vec centre = ball_centre(s_balls[i]);
        if (hit_sphere(centre, BALL_RADIUS, o, d, best->t, &t)) {
            Vec p = o + d * t;
            *best = {t, normalize(p - centre), BALL, (int)i};
            any = true;
        }
    }
    // The floor and the walls of the room.
    if (d.y < 0) {
        double t = (-0.78 - o.y) / d.y;
        if (t > 1e-6 && t < best->t) {
            *best = {t, {0, 1, 0}, FLOOR, -1};
            any = true;
        }
    }
    if (d.z < 0) {
        double t = (-4.0 - o.z) / d.z;
        if (t > 1e-6 && t < best->t) {
            *best = {t, {0, 0, 1}, WALL, -1};
            any = true;
        }
    }
    // The lamp's glowing face, just below its shade.
    if (d.y > 0) {
        double t = (LAMP_Y - 0.001 - o.y) / d.y;
        Vec p = o + d * t;
        if (t > 1e-6 && t < best->t && fabs(p.x) < LAMP_HALF_X && fabs(p.z) < LAMP_HALF_Z) {
            *best = {t, {0, -1, 0}, LAMP, -1};
            any = true;
        }
    }
    if (any && best->material == FELT && best->normal.y > 0.5 && in_pocket(o + d * best->t))
        best->material = POCKET;
    return any;
}

bool occluded(Vec o, Vec d, double distance)
{
    Hit hit;
    if (!trace(o, d, &hit))
        return false;
    return hit.t < distance - 1e-4 && hit.material != LAMP;
}

// The colour of a ball at a surface normal: solids are one colour with a
// white spot round each pole; stripes are white with a band round the middle.
Vec ball_colour(const Ball& ball, Vec normal)
{
    double along = dot(normal, ball.axis);
    Vec white = BALL_COLOURS[0];
    if (ball.number == 0)
        return white;
    if (fabs(along) > 0.88)
        return white;
    Vec colour = BALL_COLOURS[ball.number > 8 ? ball.number - 8 : ball.number];
    if (ball.number > 8 && fabs(along) > 0.45)
        return white;
    return colour;
}

// Felt has a faint woven grain.
Vec felt_colour(Vec p)
{
    double grain = 0.92 + 0.08 * sin(p.x * 900.0) * sin(p.z * 870.0);
    return Vec{0.03, 0.20, 0.085} * grain;
}

Vec wood_colour(Vec p)
{
    double rings = 0.5 + 0.5 * sin((p.x * 3.0 + p.z * 0.4 + sin(p.z * 7.0) * 0.2) * 40.0);
    return Vec{0.16, 0.065, 0.025} * (0.75 + 0.35 * rings);
}

Vec surface_colour(const Hit& hit, Vec p)
{
    switch (hit.material) {
    case FELT: return felt_colour(p);
    case WOOD: return wood_colour(p);
    case FLOOR: return {0.05, 0.035, 0.025};
    case WALL: return {0.06, 0.05, 0.045};
    case SHADE: return {0.02, 0.03, 0.02};
    case BALL: return ball_colour(s_balls[(size_t)hit.ball], hit.normal);
    default: return {0, 0, 0};
    }
}

// A cosine-weighted direction about `n`.
Vec cosine_direction(Vec n, Random* random)
{
    double a = 2 * PI * random->next();
    double r2 = random->next();
    double r = sqrt(r2);
    Vec u = normalize(cross(fabs(n.x) > 0.5 ? Vec{0, 1, 0} : Vec{1, 0, 0}, n));
    Vec v = cross(n, u);
    return normalize(u * (cos(a) * r) + v * (sin(a) * r) + n * sqrt(1 - r2));
}

// Light from the lamp arriving at a diffuse point, by sampling the lamp.
Vec direct_light(Vec p, Vec n, Random* random)
{
    Vec on_lamp = {(random->next() * 2 - 1) * LAMP_HALF_X, LAMP_Y - 0.001, (random->next() * 2 - 1) * LAMP_HALF_Z};
    Vec to = on_lamp - p;
    double distance2 = dot(to, to);
    double distance = sqrt(distance2);
    Vec l = to * (1.0 / distance);
    double cos_surface = dot(n, l);
    double cos_lamp = l.y;  // the lamp faces straight down
    if (cos_surface <= 0 || cos_lamp <= 0 || occluded(p, l, distance))
        return {0, 0, 0};
    double area = 4 * LAMP_HALF_X * LAMP_HALF_Z;
    return LAMP_RADIANCE * (cos_surface * cos_lamp * area / (distance2 * PI));
}

// A faint glow of the unseen room, so that the dark parts are not void.
const Vec AMBIENT = {0.012, 0.011, 0.010};

Vec radiance(Vec o, Vec d, Random* random)
{
    Vec light = {0, 0, 0};
    Vec weight = {1, 1, 1};
    bool count_emission = true;
    for (int bounce = 0; bounce < 5; bounce++) {
        Hit hit;
        if (!trace(o, d, &hit))
            return light + weight * AMBIENT;
        Vec p = o + d * hit.t;
        if (hit.material == LAMP)
            return count_emission ? light + weight * LAMP_RADIANCE : light;
        Vec n = hit.normal;
        if (dot(n, d) > 0)
            n = n * -1;
        Vec origin = p + n * 1e-5;
        // Balls and the rails' lacquer reflect by Fresnel's law.
        double f0 = hit.material == BALL ? 0.05 : hit.material == WOOD ? 0.03 : 0.0;
        if (f0 > 0) {
            double cosine = std::max(0.0, -dot(n, d));
            double fresnel = f0 + (1 - f0) * pow(1 - cosine, 5);
            if (random->next() < fresnel) {
                Vec reflected = d - n * (2 * dot(n, d));
                if (hit.material == WOOD)
                    reflected = normalize(reflected + random_axis(random) * 0.08);
                o = origin;
                d = reflected;
                count_emission = true;
                continue;
            }
        }
        Vec albedo = surface_colour(hit, p);
        light = light + weight * albedo * direct_light(origin, n, random);
        weight = weight * albedo;
        o = origin;
        d = cosine_direction(n, random);
        count_emission = false;
        if (bounce >= 2) {
            double survive = std::min(0.9, std::max(weight.x, std::max(weight.y, weight.z)));
            if (random->next() >= survive)
                break;
            weight = weight * (1.0 / survive);
        }
    }
    return light;
}

struct Camera {
    Vec position, forward, right, up;
    double tan_half_fov, aperture, focus;
};

Camera make_camera(double aspect)
{
    Camera camera;
    camera.position = {0.42, 0.21, 0.62};
    Vec target = {-0.22, 0.0, -0.70};
    camera.forward = normalize(target - camera.position);
    camera.right = normalize(cross(camera.forward, Vec{0, 1, 0}));
    camera.up = cross(camera.right, camera.forward);
    camera.tan_half_fov = tan(34.0 * PI / 180.0 / 2) * sqrt(aspect / (16.0 / 9.0));
    camera.aperture = 0.008;
    Vec rack = {0.0, BALL_RADIUS, -0.75};
    camera.focus = sqrt(dot(rack - camera.position, rack - camera.position));
    return camera;
}

// ACES-like filmic curve, then the sRGB transfer function.
uint8_t to_byte(double linear)
{
    double x = linear * 0.9;
    double mapped = (x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14);
    mapped = std::min(1.0, std::max(0.0, mapped));
    double srgb = mapped <= 0.0031308 ? mapped * 12.92 : 1.055 * pow(mapped, 1 / 2.4) - 0.055;
    return (uint8_t)std::min(255.0, std::max(0.0, srgb * 255.0 + 0.5));
}

struct Options {
    const char* out = nullptr;
    int width = 1600;
    int height = 960;
    int samples = 64;
};

void render_rows(const Options& options, const Camera& camera, std::atomic<int>* next_row, std::vector<uint8_t>* pixels)
{
    double aspect = (double)options.width / options.height;
    for (int y = (*next_row)++; y < options.height; y = (*next_row)++) {
        for (int x = 0; x < options.width; x++) {
            Random random = {(uint64_t)(y * options.width + x) * 2654435761ULL + 1};
            Vec sum = {0, 0, 0};
            for (int s = 0; s < options.samples; s++) {
                double px = ((x + random.next()) / options.width * 2 - 1) * camera.tan_half_fov * aspect;
                double py = (1 - (y + random.next()) / options.height * 2) * camera.tan_half_fov;
                Vec direction = normalize(camera.forward + camera.right * px + camera.up * py);
                Vec focus_point = camera.position + direction * (camera.focus / dot(direction, camera.forward));
                double a = 2 * PI * random.next();
                double r = camera.aperture * sqrt(random.next());
                Vec origin = camera.position + camera.right * (r * cos(a)) + camera.up * (r * sin(a));
                sum = sum + radiance(origin, normalize(focus_point - origin), &random);
            }
            // A lens's gentle fall-off towards the corners.
            double u = (x + 0.5) / options.width - 0.5;
            double v = (y + 0.5) / options.height - 0.5;
            double vignette = 1.0 - 0.55 * (u * u + v * v);
            Vec colour = sum * (vignette / options.samples);
            uint8_t* out = &(*pixels)[((size_t)y * options.width + x) * 3];
            out[0] = to_byte(colour.x);
            out[1] = to_byte(colour.y);
            out[2] = to_byte(colour.z);
        }
    }
}

// A JPEG, or a PNG when the name ends in ".png" (for looking at trials).
bool write_picture(const Options& options, const std::vector<uint8_t>& pixels)
{
    size_t length = strlen(options.out);
    if (length >= 4 && strcmp(options.out + length - 4, ".png") == 0)
        return stbi_write_png(options.out, options.width, options.height, 3, pixels.data(), options.width * 3);
    return stbi_write_jpg(options.out, options.width, options.height, 3, pixels.data(), 88);
}

bool parse(int argc, char** argv, Options* options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--out") == 0)
            options->out = argv[i + 1];
        else if (strcmp(argv[i], "--width") == 0)
            options->width = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--height") == 0)
            options->height = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--samples") == 0)
            options->samples = atoi(argv[i + 1]);
        else
            return false;
    }
    return options->out && argc % 2 == 1 && options->width > 0 && options->width <= 8192 && options->height > 0 &&
           options->height <= 8192 && options->samples > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        fprintf(stderr, "usage: photo_render --out FILE.jpg [--width W] [--height H] [--samples N]\n");
        return 2;
    }
    build_scene();
    Camera camera = make_camera((double)options.width / options.height);
    std::vector<uint8_t> pixels((size_t)options.width * options.height * 3);
    std::atomic<int> next_row{0};
    std::vector<std::thread> threads;
    unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; i++)
        threads.emplace_back(render_rows, std::cref(options), std::cref(camera), &next_row, &pixels);
    for (std::thread& thread : threads)
        thread.join();
    if (!write_picture(options, pixels)) {
        fprintf(stderr, "photo_render: cannot write %s\n", options.out);
        return 1;
    }
    return 0;
}
