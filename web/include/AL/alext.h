#pragma once

// Emscripten's OpenAL ships no extension header. The game asks for OpenAL Soft's loopback
// device (its silent output) and for the disconnect extension at run time, and in the browser
// finds neither; all it needs here are their names, with OpenAL Soft's values.
#include <AL/alc.h>

#define ALC_CONNECTED 0x313

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_MONO_SOFT 0x1500
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean (*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
