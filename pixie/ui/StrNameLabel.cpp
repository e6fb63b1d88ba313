#include "pixie/ui/StrNameLabel.h"

PX_REGISTER(StrNameLabel, "pixie.ui.StrNameLabel") {
    r.field("name", &StrNameLabel::name);
    r.field("label", &StrNameLabel::label);
    r.constructor<std::string, std::string>({rt::Dynamic(""), rt::Dynamic("")});
}
