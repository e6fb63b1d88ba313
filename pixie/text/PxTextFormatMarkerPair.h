#pragma once
// A markup rule: the spans of a text enclosed by `marker` take `format`.
#include "pixie/text/PxTextFormat.h"
#include "runtime/Reflect.h"

#include <string>

class PxTextFormatMarkerPair : public rt::Object {
    PX_CLASS(PxTextFormatMarkerPair, rt::Object)
public:
    PxTextFormatMarkerPair(rt::Ref<PxTextFormat> format, std::string marker);
    ~PxTextFormatMarkerPair() override;

    rt::Ref<PxTextFormat> format;
    std::string marker; // empty: no marker
};
