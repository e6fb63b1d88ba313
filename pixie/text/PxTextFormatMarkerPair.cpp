/*
 * Holds one markup rule, a format and its marker, and registers both as script fields; a script
 * may leave out either constructor argument.
 */
#include "pixie/text/PxTextFormatMarkerPair.h"

#include "runtime/Callback.h"

PxTextFormatMarkerPair::PxTextFormatMarkerPair(rt::Ref<PxTextFormat> newFormat, std::string newMarker)
    : format(std::move(newFormat)), marker(std::move(newMarker)) {}

PxTextFormatMarkerPair::~PxTextFormatMarkerPair() = default;

PX_REGISTER(PxTextFormatMarkerPair, "pixie.text.PxTextFormatMarkerPair") {
    using P = PxTextFormatMarkerPair;
    r.field("format", &P::format);
    r.field("marker", &P::marker);
    r.constructor<rt::Ref<PxTextFormat>, std::string>({rt::Dynamic(), rt::Dynamic()});
}
