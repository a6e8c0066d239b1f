#pragma once

#include <stdint.h>
#include <stdio.h>

// The developer aids, for checking the game without a person at the
// controls: scripted buttons for player 1 ("CV_INPUT"), a WAV recording of
// the game's sound ("CV_WAV_DUMP") and dumps of video memory and of the
// displayed picture at chosen frames ("CV_VRAM_DUMP"). Frame numbers are the
// host's frame count of the run. Main thread only.

enum {
    DEV_SCRIPT_MAX = 16383,     // characters of a "CV_INPUT" script
    DEV_WAV_PATH_MAX = 259,     // characters of the "CV_WAV_DUMP" path
    DEV_DUMP_LIST_MAX = 4095,   // characters of the "CV_VRAM_DUMP" list
    DEV_SCRIPT_HOLD = 6,        // frames a button without a range is held
    DEV_WAV_HEADER_SIZE = 44,
    DEV_BMP_HEADER_SIZE = 54,
};

// The console buttons `script` holds at `frame`, as bits of the button word;
// 0 when none. A script is a list of entries "FROM:NAME" or "FROM-TO:NAME"
// separated by ","; an entry without a ":", or with a "," before its ":",
// ends the script. Names are the console's buttons ("cross", "start" ...)
// in any case.
int dev_script_buttons(const char* script, int frame);
// The word the game gets: the scripted bits over the real word (a negative
// one, no controller, counting as none), or the real word when nothing is
// scripted.
int dev_script_word(int real_word, int scripted_bits);

// The value of environment variable `name`, or null when it is not set, is
// empty or is longer than `max` characters.
const char* dev_env(const char* name, int max);

// Writes the 44-byte header of a 44,100 Hz 16-bit stereo PCM WAV file with
// `data_bytes` of samples at the start of `file`.
void dev_wav_header(FILE* file, uint32_t data_bytes);
// The recording: created (replacing an old file) with an empty header;
// 1 when it could be. Appends are counted; closing rewrites the header with
// the samples' length.
int dev_wav_open(const char* path);
int dev_wav_recording();
void dev_wav_append(const int16_t* samples, int frames);
void dev_wav_close();

// 1 when `frame` is one of the comma-separated decimal numbers of `list`.
int dev_frame_listed(const char* list, int frame);
// Writes `width` x `height` pixels of 0xAABBGGRR as a 24-bit top-down BMP
// file; 1 on success.
int dev_write_bmp(const char* path, const uint32_t* rgba, int width, int height);
