#include "pixie/util/PxSave.h"

namespace {
bool isInvalid(char c) {
    switch (c) {
    case ' ': case '~': case '%': case '&': case '\\': case ';': case ':':
    case '"': case '\'': case ',': case '<': case '>': case '?': case '#':
        return true;
    default:
        return false;
    }
}
} // namespace

bool PxSave::bind(const std::string& name, rt::Dynamic path) {
    destroy();
    std::string clean = validate(name);
    if (clean.empty()) return false;
    bound_ = true;
    name_ = clean;
    if (!path.isNull()) path_ = validate(path.toString());
    data = rt::make<rt::Anon>();
    return true;
}

bool PxSave::close(int minFileSize) {
    bool ok = flush(minFileSize);
    destroy();
    return ok;
}

void PxSave::destroy() {
    bound_ = false;
    name_.clear();
    path_.reset();
    data = nullptr;
}

bool PxSave::isEmpty() const { return !data || data->size() == 0; }

bool PxSave::mergeDataFrom(const std::string&, rt::Dynamic, bool, bool, int) { return false; }

rt::Dynamic PxSave::get_name() const { return bound_ ? rt::Dynamic(name_) : rt::Dynamic(); }
rt::Dynamic PxSave::get_path() const { return bound_ && path_ ? rt::Dynamic(*path_) : rt::Dynamic(); }

std::string PxSave::validate(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && !isInvalid(text[start])) ++start;
    if (start == text.size()) return text;
    size_t end = start;
    while (end < text.size() && isInvalid(text[end])) ++end;
    return text.substr(0, start) + "-" + text.substr(end);
}

bool PxSave::hasInvalidChars(const std::string& text) {
    for (char c : text)
        if (isInvalid(c)) return true;
    return false;
}

PX_REGISTER(PxSave, "pixie.util.PxSave") {
    r.field("data", &PxSave::data);
    r.property("name", &PxSave::get_name);
    r.property("path", &PxSave::get_path);
    r.property("isBound", &PxSave::get_isBound);
    r.method("bind", &PxSave::bind, {rt::Dynamic()});
    r.method("flush", &PxSave::flush, {rt::Dynamic(0)});
    r.method("close", &PxSave::close, {rt::Dynamic(0)});
    r.method("destroy", &PxSave::destroy);
    r.method("isEmpty", &PxSave::isEmpty);
    r.method("mergeDataFrom", &PxSave::mergeDataFrom,
             {rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(true), rt::Dynamic(0)});
}
