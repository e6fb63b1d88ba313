#include "source/ModchartText.h"

ModchartText::ModchartText(double x, double y, const std::string& text, double width)
    : PxText(x, y, width, text, 16) {}

PX_REGISTER(ModchartText, "ModchartText") {
    r.field("wasAdded", &ModchartText::wasAdded);
    r.constructor<double, double, std::string, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(""), rt::Dynamic(0)});
}
