#include "main/fixmath.h"

// Signed overflow is undefined in C++, while the console's arithmetic wraps:
// every sum, difference and product that may overflow is made in uint32_t
// and converted back (two's complement since C++20).

static int wrap_add(int a, int b)
{
    return (int)((uint32_t)a + (uint32_t)b);
}

static int wrap_mul(int a, int b)
{
    return (int)((uint32_t)a * (uint32_t)b);
}

// A shift left of a signed value, wrapping as the console's did.
static int wrap_shl(int a, int n)
{
    return (int)((uint32_t)a << n);
}

// Division truncating toward zero; INT_MIN / -1 wraps to INT_MIN instead of
// trapping.
static int wrap_div(int a, int b)
{
    if (b == -1)
        return (int)(0u - (uint32_t)a);
    return a / b;
}

int fix_mul(int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    int a_hi = a >> 12, b_hi = b >> 12;
    uint32_t a_lo = (uint32_t)a & 0xFFF, b_lo = (uint32_t)b & 0xFFF;
    int low = (int)((a_lo * b_lo) >> 12);
    return wrap_add(wrap_add(wrap_mul(a_hi, (int)b_lo), wrap_mul(a, b_hi)), low);
}

int fix_div(int a, int b, int scale)
{
    if (a == 0 || b == 0)
        return 0;
    if (a >= -0xFFFE && a <= 0xFFFE)
        return wrap_div(wrap_shl(a, 15), b) >> 3;
    if (a >= -0x1FFFFE && a <= 0x1FFFFE)
        return wrap_shl(wrap_div(wrap_shl(a, 10), b), 2);
    // A zero scale would divide by zero: the callers never pass one, and
    // without it the quotient is taken unscaled.
    if (scale == 0)
        return wrap_shl(wrap_div(a, b), 12);
    return wrap_div(wrap_shl(wrap_div(wrap_mul(a, scale), b), 12), scale);
}

void vec_add(Vector* out, const Vector* a, const Vector* b)
{
    out->vx = wrap_add(a->vx, b->vx);
    out->vy = wrap_add(a->vy, b->vy);
    out->vz = wrap_add(a->vz, b->vz);
}

void vec_sub(Vector* out, const Vector* a, const Vector* b)
{
    out->vx = (int)((uint32_t)a->vx - (uint32_t)b->vx);
    out->vy = (int)((uint32_t)a->vy - (uint32_t)b->vy);
    out->vz = (int)((uint32_t)a->vz - (uint32_t)b->vz);
}

int vec_dot(const Vector* a, const Vector* b)
{
    return wrap_add(wrap_add(fix_mul(a->vx, b->vx), fix_mul(a->vy, b->vy)), fix_mul(a->vz, b->vz));
}

void vec_scale(Vector* out, const Vector* v, int scale)
{
    out->vx = fix_mul(v->vx, scale);
    out->vy = fix_mul(v->vy, scale);
    out->vz = fix_mul(v->vz, scale);
}

int vec_length(const Vector* v)
{
    return csqrt(vec_dot(v, v));
}

int vec_distance(const Vector* a, const Vector* b)
{
    Vector d;
    vec_sub(&d, a, b);
    return vec_length(&d);
}

static bool outside_normal_range(int c)
{
    return c < -0x10000 || c > 0xFFFF;
}

static void halve(Vector* v)
{
    v->vx /= 2;
    v->vy /= 2;
    v->vz /= 2;
}

void vec_normalize(Vector* out, const Vector* in)
{
    *out = *in;
    while (outside_normal_range(out->vx))
        halve(out);
    while (outside_normal_range(out->vy))
        halve(out);
    while (outside_normal_range(out->vz))
        halve(out);
    halve(out);
    VECTOR v{out->vx, out->vy, out->vz};
    VectorNormal(&v, &v);
    out->vx = v.vx;
    out->vy = v.vy;
    out->vz = v.vz;
}
