#pragma once

#include <stdint.h>

// The game's data files on its disc: their names, where the game loads and
// unpacks them in console memory, and the fixed places inside them that its
// code reads directly. The demo disc generator builds its files from these
// same values. (The overlays' own places are with the resident variables.)

#define DISC_TITLE_DATA_FILE "\\DATA\\TITLE\\TITLDATA.PAK;1"
#define DISC_GAME_DATA_FILE "\\DATA\\GAME\\GAMEDATA.PAK;1"
#define DISC_SOUND_PACK_FILE "\\DATA\\SOUND.PAK;1"

// The sound bank: a fixed number of bytes read from the pack's first
// sector, the instrument bank's header unpacked where it stays while the
// bank is open, and the sequences unpacked one after another.
inline constexpr uint32_t SOUND_PACK_READ_BUFFER = 0x80180000u;
inline constexpr uint32_t SOUND_PACKED_SIZE = 307200;
inline constexpr uint32_t SOUND_VAB_HEADER_ADDRESS = 0x801F0000u;
inline constexpr uint32_t SOUND_SEQ_ADDRESS = 0x801F2710u;
inline constexpr uint32_t SOUND_VAB_HEADER_CAPACITY = SOUND_SEQ_ADDRESS - SOUND_VAB_HEADER_ADDRESS;
inline constexpr int SOUND_SEQ_COUNT = 22;

// The title data pack, loaded whole at TITLE_DATA_ADDRESS. Its pictures
// are unpacked one at a time to the picture buffer; the backgrounds'
// maps and cells are read in place every frame.
inline constexpr uint32_t TITLE_DATA_ADDRESS = 0x80160000u;
inline constexpr uint32_t TITLE_LOGO_1 = 0x80160000u;
inline constexpr uint32_t TITLE_PICTURE = 0x8019597Cu;
inline constexpr uint32_t TITLE_LOGO_2 = 0x8019FA08u;
inline constexpr int TITLE_BG_COUNT = 8;
inline constexpr uint32_t TITLE_BG_CELLS = 0x801A3B88u;
inline constexpr uint32_t TITLE_PICTURE_BUFFER = 0x80100000u;
inline constexpr uint32_t TITLE_PICTURE_CAPACITY = TITLE_DATA_ADDRESS - TITLE_PICTURE_BUFFER;
// What the title reads after its first frame must end below the first
// packet area; the whole pack below the sound bank's header.
inline constexpr uint32_t TITLE_DATA_RESIDENT_END = 0x801B0000u;
inline constexpr uint32_t TITLE_DATA_END = SOUND_VAB_HEADER_ADDRESS;

// The game data file, loaded whole at GAME_DATA_ADDRESS; offsets of its
// parts. The three images are unpacked in turn to the unpack buffer; the
// scene block stays unpacked there and the mode model after it, below
// the ordering tables of the models.
inline constexpr uint32_t GAME_DATA_ADDRESS = 0x80160000u;
inline constexpr uint32_t GAME_DATA_END = SOUND_VAB_HEADER_ADDRESS;
inline constexpr uint32_t GAME_DATA_HUD_IMAGE = 0x00000;
inline constexpr uint32_t GAME_DATA_MODE_IMAGES = 0x17888;
inline constexpr uint32_t GAME_DATA_CLOTH_IMAGES = 0x32070;
inline constexpr uint32_t GAME_DATA_SCENE = 0x40B20;
inline constexpr uint32_t GAME_DATA_MODE_MODELS = 0x50698;
inline constexpr uint32_t GAME_UNPACK_BUFFER = 0x800A0000u;
inline constexpr uint32_t GAME_MODE_MODEL_ADDRESS = 0x800C2CE4u;
inline constexpr uint32_t GAME_MODEL_OT_ADDRESS = 0x800D11C8u;
inline constexpr uint32_t GAME_IMAGE_CAPACITY = GAME_DATA_ADDRESS - GAME_UNPACK_BUFFER;
inline constexpr uint32_t GAME_SCENE_CAPACITY = GAME_MODE_MODEL_ADDRESS - GAME_UNPACK_BUFFER;
inline constexpr uint32_t GAME_MODE_MODEL_CAPACITY = GAME_MODEL_OT_ADDRESS - GAME_MODE_MODEL_ADDRESS;

// Offsets inside the unpacked scene block.
inline constexpr uint32_t SCENE_CELLS = 0x0000;
inline constexpr uint32_t SCENE_MAP_CONFIRM_2 = 0x0238;  // also the training retry window
inline constexpr uint32_t SCENE_MAP_TECHNIQUES = 0x0390;
inline constexpr uint32_t SCENE_MAP_MENU = 0x0640;
inline constexpr uint32_t SCENE_MAP_CHART = 0x07D8;
inline constexpr uint32_t SCENE_MAP_CONFIRM = 0x10E0;
inline constexpr uint32_t SCENE_TABLE_MODEL = 0x11C8;
inline constexpr uint32_t SCENE_ROOM_MODEL = 0x8BAC;
inline constexpr uint32_t SCENE_CUE_MODELS = 0xDEA8;  // a pack, one model per player slot
inline constexpr uint32_t SCENE_BALL_MODELS = 0x10F0C;  // a pack, one model per ball
inline constexpr int SCENE_CUE_COUNT = 3;
inline constexpr int SCENE_BALL_COUNT = 17;
inline constexpr int GAME_TYPE_COUNT = 3;  // training, pocket game, contest
inline constexpr int GAME_CLOTH_COUNT = 3;


// Background maps 0..7 of the title data pack, by console address.
inline constexpr uint32_t TITLE_BG_FILES[TITLE_BG_COUNT] = {
    0x801A17FCu, 0x801A1B44u, 0x801A204Cu, 0x801A299Cu,
    0x801A2AE4u, 0x801A2B70u, 0x801A30A0u, 0x801A33D8u,
};

// Unpacked size of each sequence of the sound bank: sequence i starts where
// sequence i - 1 started plus its size rounded up to 4 bytes.
inline constexpr uint32_t SOUND_SEQ_SIZES[SOUND_SEQ_COUNT] = {
    37, 37, 37, 37, 37, 37, 37, 37, 54, 450, 304, 37, 37, 37, 37, 37, 49, 346, 930, 9939, 9605, 13430,
};
