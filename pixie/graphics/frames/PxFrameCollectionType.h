#pragma once
// The kinds of frame collections, and the key under which a graphic files
// the collections cut from it. USER carries the kind's name, so values are
// compared by constructor and payload (equals), never by identity.
//
// The values are registered enum values ("pixie.graphics.frames
// .PxFrameCollectionType"); a null handle means "no kind".
#include "runtime/Enum.h"

#include <string>

using PxFrameCollectionTypeRef = rt::Ref<rt::EnumValue>;

class PxFrameCollectionType {
public:
    enum Index { IMAGE_ = 0, TILES_ = 1, ATLAS_ = 2, FONT_ = 3, USER_ = 4, FILTER_ = 5 };

    static const rt::EnumInfo& info();

    static rt::EnumValue* IMAGE() { return info().value(IMAGE_); }
    static rt::EnumValue* TILES() { return info().value(TILES_); }
    static rt::EnumValue* ATLAS() { return info().value(ATLAS_); }
    static rt::EnumValue* FONT() { return info().value(FONT_); }
    static rt::EnumValue* FILTER() { return info().value(FILTER_); }
    static PxFrameCollectionTypeRef USER(const std::string& name);

    // Same constructor and, for USER, the same name; two nulls are equal.
    static bool equals(const rt::EnumValue* a, const rt::EnumValue* b) noexcept;
};
