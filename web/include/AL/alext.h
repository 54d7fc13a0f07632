/* The parts of OpenAL Soft's extension header (Debian's libopenal-dev) that
 * the game uses, for the browser build: Emscripten's OpenAL ships no alext.h,
 * and the whole one clashes with its al.h. Taken from OpenAL Soft 1.19. */
#ifndef GRUTH_WEB_ALEXT_H
#define GRUTH_WEB_ALEXT_H
#include <AL/al.h>
#include <AL/alc.h>
#ifndef AL_APIENTRY
#define AL_APIENTRY
#endif
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#ifndef ALC_SOFT_loopback
/* The macro is both the feature test and the guard: if an earlier header already defined it, this
   whole block is skipped. */
#define ALC_SOFT_loopback 1
/* Attribute keys for creating a context on a loopback device; each is followed by its value, a
   channel layout or a sample type from the lists below. */
#define ALC_FORMAT_CHANNELS_SOFT                 0x1990
#define ALC_FORMAT_TYPE_SOFT                     0x1991

/* Sample types */
#define ALC_BYTE_SOFT                            0x1400
#define ALC_UNSIGNED_BYTE_SOFT                   0x1401
#define ALC_SHORT_SOFT                           0x1402
#define ALC_UNSIGNED_SHORT_SOFT                  0x1403
#define ALC_INT_SOFT                             0x1404
#define ALC_UNSIGNED_INT_SOFT                    0x1405
#define ALC_FLOAT_SOFT                           0x1406

/* Channel configurations */
#define ALC_MONO_SOFT                            0x1500
#define ALC_STEREO_SOFT                          0x1501
/* The values skip 0x1502, so a layout can't be computed by counting up from mono. */
#define ALC_QUAD_SOFT                            0x1503
#define ALC_5POINT1_SOFT                         0x1504
#define ALC_6POINT1_SOFT                         0x1505
#define ALC_7POINT1_SOFT                         0x1506

/* These pointer types are declared even without AL_ALEXT_PROTOTYPES, for code that fetches the
   functions at run time through alcGetProcAddress. */
typedef ALCdevice* (ALC_APIENTRY*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean (ALC_APIENTRY*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*,ALCsizei,ALCenum,ALCenum);
/* The last argument counts sample frames, not bytes: 512 frames of stereo float need 512 * 2 * 4 =
   4096 bytes in the buffer. */
typedef void (ALC_APIENTRY*LPALCRENDERSAMPLESSOFT)(ALCdevice*,ALCvoid*,ALCsizei);
#ifdef AL_ALEXT_PROTOTYPES
ALC_API ALCdevice* ALC_APIENTRY alcLoopbackOpenDeviceSOFT(const ALCchar *deviceName);
ALC_API ALCboolean ALC_APIENTRY alcIsRenderFormatSupportedSOFT(ALCdevice *device, ALCsizei freq, ALCenum channels, ALCenum type);
ALC_API void ALC_APIENTRY alcRenderSamplesSOFT(ALCdevice *device, ALCvoid *buffer, ALCsizei samples);
#endif
#endif
#ifndef AL_SOFT_deferred_updates
#define AL_SOFT_deferred_updates 1
#define AL_DEFERRED_UPDATES_SOFT                 0xC002
/* Defer holds back source and listener changes until process applies them together, so the two
   calls belong in pairs. */
typedef ALvoid (AL_APIENTRY*LPALDEFERUPDATESSOFT)(void);
typedef ALvoid (AL_APIENTRY*LPALPROCESSUPDATESSOFT)(void);
#ifdef AL_ALEXT_PROTOTYPES
AL_API ALvoid AL_APIENTRY alDeferUpdatesSOFT(void);
AL_API ALvoid AL_APIENTRY alProcessUpdatesSOFT(void);
#endif
#endif
#ifndef ALC_SOFT_HRTF
#define ALC_SOFT_HRTF 1
#define ALC_HRTF_SOFT                            0x1992
/* A value to request with ALC_HRTF_SOFT; it equals ALC_HRTF_DENIED_SOFT, which is an answer to
   ALC_HRTF_STATUS_SOFT, so the number means nothing without its key. */
#define ALC_DONT_CARE_SOFT                       0x0002
#define ALC_HRTF_STATUS_SOFT                     0x1993
#define ALC_HRTF_DISABLED_SOFT                   0x0000
#define ALC_HRTF_ENABLED_SOFT                    0x0001
#define ALC_HRTF_DENIED_SOFT                     0x0002
#define ALC_HRTF_REQUIRED_SOFT                   0x0003
#define ALC_HRTF_HEADPHONES_DETECTED_SOFT        0x0004
#define ALC_HRTF_UNSUPPORTED_FORMAT_SOFT         0x0005
#define ALC_NUM_HRTF_SPECIFIERS_SOFT             0x1994
#define ALC_HRTF_SPECIFIER_SOFT                  0x1995
/* Picks one of the device's HRTFs by index, from 0 up to one less than
   ALC_NUM_HRTF_SPECIFIERS_SOFT reports. */
#define ALC_HRTF_ID_SOFT                         0x1996
#endif
#endif
