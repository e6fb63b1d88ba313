#pragma once
// The engine's built-in sounds, synthesized by the content generator at
// build time and carried in the executable as Ogg Vorbis resources. The
// default manifest maps their asset ids to these resource names.
namespace platform::engine_sounds {

inline constexpr const char* kBeepPath = "pixie/sounds/beep.ogg";
inline constexpr const char* kBeepResource = "__ASSET__:file___ASSET__pixie_sounds_beep_ogg";
inline constexpr const char* kJinglePath = "pixie/sounds/pixie.ogg";
inline constexpr const char* kJingleResource = "__ASSET__:file___ASSET__pixie_sounds_pixie_ogg";

// The typewriter text's click. Not an asset: the text loads the resource.
inline constexpr const char* kTypeSoundResource = "__ASSET__:sound_pixie_addons_text_TypeSound";

} // namespace platform::engine_sounds
