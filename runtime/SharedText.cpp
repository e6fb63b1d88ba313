#include "runtime/SharedText.h"

namespace rt {

const std::string& SharedText::emptyString() noexcept {
    static const std::string empty;
    return empty;
}

const Ref<String>& SharedText::emptyText() {
    // Never destroyed: texts holding it may outlive static destruction.
    static const auto* empty = new Ref<String>(make<String>(std::string()));
    return *empty;
}

} // namespace rt
