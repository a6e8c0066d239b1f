#pragma once

#include <stdint.h>

#include <vector>

// Check bytes for raw CD frames, such as iso_to_raw writes: the EDC and the
// P and Q parity, computed from the frame's header (mode byte 1 or 2) and
// data, so that the frames read as a real disc's.

// Fills the check bytes of one 2352-byte Mode 1 or Mode 2 Form 1 frame.
void cd_frame_set_checks(uint8_t* frame);

// Fills the check bytes of every frame of a raw image.
void cd_frames_set_checks(std::vector<uint8_t>& raw);
