#pragma once

// The CD-ROM library.

// Rewinds the drive to sector 0; called when a run starts.
void libcd_reset();
