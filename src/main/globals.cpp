#include "main/globals.h"

#include "psx/overlays.h"

PSX_PART_MAIN int g_game_mode;
PSX_PART_MAIN int g_vsync_count;
PSX_PART_MAIN Options g_options;
PSX_PART_MAIN GameSettings g_settings;
PSX_PART_MAIN ContestSave g_save_data;
PSX_PART_MAIN ContestSave g_contest_player;
PSX_PART_MAIN int g_current_player;
PSX_PART_MAIN int g_keep_game_data;
PSX_PART_MAIN int g_menu_screen;
PSX_PART_MAIN int g_menu_request;
PSX_PART_MAIN int g_game_quit;
PSX_PART_MAIN uint8_t* g_packet_area[2];
PSX_PART_MAIN int g_active_buffer;
PSX_PART_MAIN Vector g_table_centre;
PSX_PART_MAIN int32_t g_identity_rows[3][4] = {{4096, 0, 0, 0}, {0, 4096, 0, 0}, {0, 0, 4096, 0}};
PSX_PART_MAIN uint32_t g_overlay_address = OVERLAY_AREA;
PSX_PART_MAIN CdlFILE g_overlay_files[2];

// Indexed like the parts: the play overlay first, then the title overlay.
const char* const g_overlay_file_names[2] = {"\\DATA\\GAME.PAK;1", "\\DATA\\TITLE.PAK;1"};
