// SDL2 loaded on first use. The programs are not linked with SDL2: the SDL
// functions the hosts call are defined here, and each looks its namesake up
// in the library the first time it runs. A run on the headless host that
// never calls SDL (no TOV_AUDIO_IN) so never loads SDL2 and the some fifty
// libraries it brings, which would cost more start-up time than rendering
// a second of sound.
//
// A host that calls an SDL function not listed below fails to link; add it
// here with its declaration from the SDL headers.
#include <SDL.h>
#include <dlfcn.h>

#include <bit>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

// Exit status when the library cannot be loaded (as for other faults of
// this system, see program.hpp).
constexpr int kExitNoLibrary = 70;
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

void* LibraryHandle() {
  static void* const handle = [] {
    void* h = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
      std::fprintf(stderr, "cannot load SDL2 (%s): %s\n", kLibraryName, ::dlerror());
      std::exit(kExitNoLibrary);
    }
    return h;
  }();
  return handle;
}

template <typename Function>
Function* Resolve(const char* name) {
  void* symbol = ::dlsym(LibraryHandle(), name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "%s has no %s\n", kLibraryName, name);
    std::exit(kExitNoLibrary);
  }
  return std::bit_cast<Function*>(symbol);
}

}  // namespace
}  // namespace host

// Each definition forwards to the library's function of the same name and type.
#define TOV_SDL_FORWARD(result, name, parameters, arguments)                          \
  extern "C" result SDLCALL name parameters {                                        \
    static auto* const function = host::Resolve<decltype(name)>(#name);              \
    return function arguments;                                                        \
  }

TOV_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags))
TOV_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
TOV_SDL_FORWARD(const char*, SDL_GetError, (void), ())
TOV_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
TOV_SDL_FORWARD(SDL_bool, SDL_ResetHint, (const char* name), (name))
TOV_SDL_FORWARD(const char*, SDL_GetHint, (const char* name), (name))
TOV_SDL_FORWARD(size_t, SDL_strlcpy, (char* dst, const char* src, size_t maxlen), (dst, src, maxlen))

// Sound.
TOV_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                 int allowed_changes),
                (device, iscapture, desired, obtained, allowed_changes))
TOV_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
TOV_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
TOV_SDL_FORWARD(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len), (dev, data, len))
TOV_SDL_FORWARD(Uint32, SDL_DequeueAudio, (SDL_AudioDeviceID dev, void* data, Uint32 len), (dev, data, len))
TOV_SDL_FORWARD(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev))
TOV_SDL_FORWARD(void, SDL_ClearQueuedAudio, (SDL_AudioDeviceID dev), (dev))
TOV_SDL_FORWARD(SDL_AudioStream*, SDL_NewAudioStream,
                (const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
                 const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate),
                (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))
TOV_SDL_FORWARD(int, SDL_AudioStreamPut, (SDL_AudioStream* stream, const void* buf, int len), (stream, buf, len))
TOV_SDL_FORWARD(int, SDL_AudioStreamGet, (SDL_AudioStream* stream, void* buf, int len), (stream, buf, len))
TOV_SDL_FORWARD(int, SDL_AudioStreamAvailable, (SDL_AudioStream* stream), (stream))
TOV_SDL_FORWARD(int, SDL_AudioStreamFlush, (SDL_AudioStream* stream), (stream))
TOV_SDL_FORWARD(void, SDL_FreeAudioStream, (SDL_AudioStream* stream), (stream))
TOV_SDL_FORWARD(SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode))
TOV_SDL_FORWARD(SDL_AudioSpec*, SDL_LoadWAV_RW,
                (SDL_RWops* src, int freesrc, SDL_AudioSpec* format, Uint8** audio_buf, Uint32* audio_len),
                (src, freesrc, format, audio_buf, audio_len))
TOV_SDL_FORWARD(void, SDL_FreeWAV, (Uint8* audio_buf), (audio_buf))

// Window, picture and input.
TOV_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                (title, x, y, w, h, flags))
TOV_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window* window), (window))
TOV_SDL_FORWARD(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))
TOV_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h))
TOV_SDL_FORWARD(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))
TOV_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
TOV_SDL_FORWARD(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* window, int index, Uint32 flags),
                (window, index, flags))
TOV_SDL_FORWARD(void, SDL_DestroyRenderer, (SDL_Renderer* renderer), (renderer))
TOV_SDL_FORWARD(int, SDL_GetRendererOutputSize, (SDL_Renderer* renderer, int* w, int* h), (renderer, w, h))
TOV_SDL_FORWARD(int, SDL_SetRenderDrawColor, (SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                (renderer, r, g, b, a))
TOV_SDL_FORWARD(int, SDL_RenderClear, (SDL_Renderer* renderer), (renderer))
TOV_SDL_FORWARD(int, SDL_RenderCopy,
                (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
                (renderer, texture, srcrect, dstrect))
TOV_SDL_FORWARD(void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer))
TOV_SDL_FORWARD(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* renderer, Uint32 format, int access, int w, int h),
                (renderer, format, access, w, h))
TOV_SDL_FORWARD(void, SDL_DestroyTexture, (SDL_Texture* texture), (texture))
TOV_SDL_FORWARD(int, SDL_UpdateTexture, (SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch),
                (texture, rect, pixels, pitch))
TOV_SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))
TOV_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event* event), (event))
TOV_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event* event, int timeout), (event, timeout))
TOV_SDL_FORWARD(void, SDL_StartTextInput, (void), ())
TOV_SDL_FORWARD(SDL_Keycode, SDL_GetKeyFromScancode, (SDL_Scancode scancode), (scancode))
TOV_SDL_FORWARD(SDL_Scancode, SDL_GetScancodeFromKey, (SDL_Keycode key), (key))
TOV_SDL_FORWARD(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
