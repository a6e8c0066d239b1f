/*
 * Builds quaternions for turning the ball models from an axis and an angle and turns them into
 * rotation matrices, all in 20.12 fixed point.
 */
#include "game/quat.h"

#include "main/fixmath.h"

void quat_from_axis_angle(Quaternion* q, const Vector* axis, int angle)
{
    // A quaternion turns by twice its own angle, so only half goes into the sine and cosine. For
    // example, a quarter turn (1024) uses rsin(512) and rcos(512).
    int half = angle / 2;
    int s = rsin(half);
    q->x = fix_mul(s, axis->vx);
    q->y = fix_mul(s, axis->vy);
    q->z = fix_mul(s, axis->vz);
    q->w = rcos(half);
}

void quat_to_matrix(MATRIX* m, const Quaternion* q)
{
    int xx = fix_mul(q->x, q->x), yy = fix_mul(q->y, q->y), zz = fix_mul(q->z, q->z);
    int xy = fix_mul(q->x, q->y), xz = fix_mul(q->x, q->z), yz = fix_mul(q->y, q->z);
    int wx = fix_mul(q->w, q->x), wy = fix_mul(q->w, q->y), wz = fix_mul(q->w, q->z);
    // The diagonal is 1 − 2(a² + b²), with 4096 standing for the 1.
    m->m[0][0] = (int16_t)(4096 - 2 * (yy + zz));
    m->m[0][1] = (int16_t)(2 * (xy - wz));
    m->m[0][2] = (int16_t)(2 * (xz + wy));
    m->m[1][0] = (int16_t)(2 * (xy + wz));
    m->m[1][1] = (int16_t)(4096 - 2 * (xx + zz));
    m->m[1][2] = (int16_t)(2 * (yz - wx));
    m->m[2][0] = (int16_t)(2 * (xz - wy));
    m->m[2][1] = (int16_t)(2 * (yz + wx));
    m->m[2][2] = (int16_t)(4096 - 2 * (xx + yy));
}
