#pragma once

// The multimedia MIDI interface the editor's transport is written against:
// device enumeration, opening with a callback, buffer headers, short and long
// messages. Behind it sits a driver (ALSA sequencer or the virtual driver, see
// MidiDriver.h). Callbacks arrive on threads of this layer, one per open handle.

#include <cstdint>

typedef std::uint32_t UINT;
typedef std::uint32_t DWORD;
typedef std::uintptr_t DWORD_PTR;
typedef std::uint32_t MMRESULT;

struct MidiInHandle;
struct MidiOutHandle;
typedef MidiInHandle *HMIDIIN;
typedef MidiOutHandle *HMIDIOUT;

// Result codes.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

// Notifications passed to the callbacks.
constexpr UINT MIM_OPEN = 0x3C1;
constexpr UINT MIM_CLOSE = 0x3C2;
constexpr UINT MIM_DATA = 0x3C3;
constexpr UINT MIM_LONGDATA = 0x3C4;
constexpr UINT MIM_ERROR = 0x3C5;
constexpr UINT MIM_LONGERROR = 0x3C6;
constexpr UINT MOM_OPEN = 0x3C7;
constexpr UINT MOM_CLOSE = 0x3C8;
constexpr UINT MOM_DONE = 0x3C9;

constexpr DWORD CALLBACK_FUNCTION = 0x30000;

// Flags of a buffer header.
constexpr DWORD MHDR_DONE = 0x1;
constexpr DWORD MHDR_PREPARED = 0x2;
constexpr DWORD MHDR_INQUEUE = 0x4;

struct MIDIHDR
{
    char *lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    DWORD_PTR dwUser = 0;
    DWORD dwFlags = 0;
    MIDIHDR *lpNext = nullptr;
    DWORD_PTR reserved = 0;
    DWORD dwOffset = 0;
    DWORD_PTR dwReserved[8] = {};
};

constexpr int MAXPNAMELEN = 32;

struct MIDIINCAPSW
{
    wchar_t szPname[MAXPNAMELEN];
    DWORD dwSupport;
};

struct MIDIOUTCAPSW
{
    wchar_t szPname[MAXPNAMELEN];
    DWORD dwSupport;
};

typedef void (*MIDIINCALLBACK)(HMIDIIN handle, UINT msg, DWORD_PTR instance,
                               DWORD_PTR param1, DWORD_PTR param2);
typedef void (*MIDIOUTCALLBACK)(HMIDIOUT handle, UINT msg, DWORD_PTR instance,
                                DWORD_PTR param1, DWORD_PTR param2);

UINT midiInGetNumDevs();
UINT midiOutGetNumDevs();
MMRESULT midiInGetDevCapsW(UINT deviceId, MIDIINCAPSW *caps, UINT capsSize);
MMRESULT midiOutGetDevCapsW(UINT deviceId, MIDIOUTCAPSW *caps, UINT capsSize);

MMRESULT midiInOpen(HMIDIIN *handle, UINT deviceId, MIDIINCALLBACK callback,
                    DWORD_PTR instance, DWORD flags);
MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR *header, UINT headerSize);
MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR *header, UINT headerSize);
MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR *header, UINT headerSize);
MMRESULT midiInStart(HMIDIIN handle);
MMRESULT midiInStop(HMIDIIN handle);
MMRESULT midiInReset(HMIDIIN handle);
MMRESULT midiInClose(HMIDIIN handle);

MMRESULT midiOutOpen(HMIDIOUT *handle, UINT deviceId, MIDIOUTCALLBACK callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR *header, UINT headerSize);
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR *header, UINT headerSize);
MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message);
MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR *header, UINT headerSize);
MMRESULT midiOutReset(HMIDIOUT handle);
MMRESULT midiOutClose(HMIDIOUT handle);

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD timeGetTime();
