#include "platform/display/VectorRaster.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

using Cmd = Graphics::Cmd;
using CmdKind = Graphics::CmdKind;

bool finite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Recorded alphas are kept as given; drawing reads them as 0..1, with a bad
// number as nothing.
double unitAlpha(double alpha) { return std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0; }

// Cairo takes no limit below 1; a bad number keeps the default of 3.
double miterLimitOf(const Graphics::LineStyle& line) {
    return std::isfinite(line.miterLimit) ? std::max(1.0, line.miterLimit) : 3.0;
}

double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double linearToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

struct Stop {
    double offset, r, g, b, a;
};

void addStop(cairo_pattern_t* p, const Stop& s) { cairo_pattern_add_color_stop_rgba(p, s.offset, s.r, s.g, s.b, s.a); }

// Stops sorted by ratio, kept in recorded order on ties (a hard edge).
std::vector<Stop> gradientStops(const Graphics::Fill& f) {
    std::vector<Stop> stops;
    for (size_t i = 0; i < f.colors.size(); ++i) {
        const uint32_t c = f.colors[i];
        stops.push_back({std::clamp(f.ratios[i], 0, 255) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                         ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, unitAlpha(f.alphas[i])});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& x, const Stop& y) { return x.offset < y.offset; });
    return stops;
}

cairo_pattern_t* gradientPattern(const Graphics::Fill& f) {
    Matrix m = f.hasMatrix ? f.matrix : Matrix();
    const double six[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    if (!finite(six, 6)) return nullptr;
    // Only the box's direction and its length along the colours matter to a
    // linear gradient: its other side just says which way the bands lie.
    // A very thin box (a gradient one pixel wide and thousands tall) makes
    // the inverse so lopsided that the rasteriser drops the fill, so that
    // side is given the length of the first, which draws the same bands.
    const double along = std::hypot(m.a, m.b), across = std::hypot(m.c, m.d);
    if (along > 0 && across > 0) {
        m.c *= along / across;
        m.d *= along / across;
    }
    const double det = m.a * m.d - m.b * m.c;
    cairo_pattern_t* p;
    if (det != 0) {
        p = cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
        cairo_matrix_t inv;
        const Matrix im = m.inverted();
        cairo_matrix_init(&inv, im.a, im.b, im.c, im.d, im.tx, im.ty);
        cairo_pattern_set_matrix(p, &inv);
    } else {
        // A flat box still has a direction: run the colours along it.
        const Point p0 = m.transformPoint({-819.2, 0}), p1 = m.transformPoint({819.2, 0});
        p = cairo_pattern_create_linear(p0.x, p0.y, p1.x, p1.y);
    }
    const std::vector<Stop> stops = gradientStops(f);
    for (size_t i = 0; i < stops.size(); ++i) {
        addStop(p, stops[i]);
        // Linear light: mix the channels in linear values and sample the
        // segment finely enough that the plain mixing between samples is
        // within a step of the true curve.
        if (f.interpolation == InterpolationMethod::LINEAR_RGB && i + 1 < stops.size()) {
            const Stop& s0 = stops[i];
            const Stop& s1 = stops[i + 1];
            constexpr int kSteps = 16;
            for (int k = 1; k < kSteps; ++k) {
                const double t = static_cast<double>(k) / kSteps;
                auto mix = [&](double x, double y) {
                    return linearToSrgb(srgbToLinear(x) * (1 - t) + srgbToLinear(y) * t);
                };
                addStop(p, {s0.offset + (s1.offset - s0.offset) * t, mix(s0.r, s1.r), mix(s0.g, s1.g),
                            mix(s0.b, s1.b), s0.a + (s1.a - s0.a) * t});
            }
        }
    }
    switch (f.spread) {
    case SpreadMethod::PAD: cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD); break;
    case SpreadMethod::REFLECT: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
    case SpreadMethod::REPEAT: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
    }
    return p;
}

void setRgba(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          unitAlpha(alpha));
}

void ellipsePath(cairo_t* cr, double x, double y, double w, double h) {
    if (w == 0 || h == 0) return;
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, std::fabs(w) / 2, std::fabs(h) / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

// The box x, y, w, h of a shape, turned so that its sides are not negative.
void positiveBox(const double* v, double& x, double& y, double& w, double& h) {
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
}

void roundRectPath(cairo_t* cr, const double* v) {
    double x, y, w, h;
    positiveBox(v, x, y, w, h);
    const double rx = std::min(std::fabs(v[4]), w) / 2, ry = std::min(std::fabs(v[5]), h) / 2;
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    // Each corner is a quarter of an rx × ry ellipse, drawn as a unit arc
    // under a scale.
    auto corner = [&](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    corner(x + w - rx, y + ry, -M_PI / 2);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, M_PI / 2);
    corner(x + rx, y + ry, M_PI);
    cairo_close_path(cr);
}

// Corners of their own radii: top-left, top-right, bottom-left, bottom-right.
void roundRectComplexPath(cairo_t* cr, const double* v) {
    double x, y, w, h;
    positiveBox(v, x, y, w, h);
    const double most = std::min(w, h) / 2;
    auto radius = [&](double r) { return std::clamp(std::fabs(r), 0.0, most); };
    const double tl = radius(v[4]), tr = radius(v[5]), bl = radius(v[6]), br = radius(v[7]);
    cairo_new_sub_path(cr);
    auto corner = [&](double r, double cx, double cy, double from) {
        if (r > 0) cairo_arc(cr, cx, cy, r, from, from + M_PI / 2);
        else cairo_line_to(cr, cx, cy);
    };
    corner(tr, x + w - tr, y + tr, -M_PI / 2);
    corner(br, x + w - br, y + h - br, 0);
    corner(bl, x + bl, y + h - bl, M_PI / 2);
    corner(tl, x + tl, y + tl, M_PI);
    cairo_close_path(cr);
}

// Moves every point of the current path onto the pixel grid of the target:
// pixel centres for lines an odd number of pixels wide, so they cover whole
// pixels instead of blurring over two.
void hintPath(cairo_t* cr, double deviceWidth) {
    const bool odd = static_cast<long>(std::lround(deviceWidth)) % 2 != 0;
    cairo_path_t* path = cairo_copy_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            for (int k = 1; k < path->data[i].header.length; ++k) {
                double px = path->data[i + k].point.x, py = path->data[i + k].point.y;
                cairo_user_to_device(cr, &px, &py);
                px = odd ? std::floor(px) + 0.5 : std::round(px);
                py = odd ? std::floor(py) + 0.5 : std::round(py);
                cairo_device_to_user(cr, &px, &py);
                path->data[i + k].point.x = px;
                path->data[i + k].point.y = py;
            }
        }
        cairo_new_path(cr);
        cairo_append_path(cr, path);
    }
    cairo_path_destroy(path);
}

class Replay {
public:
    Replay(cairo_t* cr, const Graphics& g) : cr_(cr), g_(g) {}

    void run() {
        const auto& cmds = g_.commands();
        size_t start = 0;
        const Graphics::LineStyle* lineAtStart = nullptr;
        for (size_t i = 0; i < cmds.size(); ++i) {
            const Cmd& c = cmds[i];
            if (c.kind == CmdKind::FILL || c.kind == CmdKind::END_FILL) {
                flush(start, i, lineAtStart);
                fill_ = c.kind == CmdKind::FILL ? &g_.fill(c.fill) : nullptr;
                start = i + 1;
                lineAtStart = line_;
            } else if (c.kind == CmdKind::LINE_STYLE) {
                line_ = &g_.lineStyleAt(c.fill);
            }
        }
        flush(start, cmds.size(), lineAtStart);
    }

private:
    static bool isShape(CmdKind k) {
        return k == CmdKind::MOVE_TO || k == CmdKind::LINE_TO || k == CmdKind::RECT || k == CmdKind::ROUND_RECT ||
               k == CmdKind::ELLIPSE || k == CmdKind::CURVE_TO || k == CmdKind::ROUND_RECT_COMPLEX;
    }

    // Adds one shape command to the current path; `open` tracks whether a
    // line may continue from the current point.
    void addShape(const Cmd& c, bool& open) {
        const double* v = g_.data() + c.a;
        switch (c.kind) {
        case CmdKind::MOVE_TO:
            if (!finite(v, 2)) return;
            cairo_move_to(cr_, v[0], v[1]);
            open = true;
            break;
        case CmdKind::LINE_TO:
            if (!finite(v, 4)) return;
            if (!open) cairo_move_to(cr_, v[0], v[1]);
            cairo_line_to(cr_, v[2], v[3]);
            open = true;
            break;
        case CmdKind::CURVE_TO: {
            if (!finite(v, 6)) return;
            if (!open) cairo_move_to(cr_, v[0], v[1]);
            // The quadratic as the cubic with the same shape.
            const double k = 2.0 / 3.0;
            cairo_curve_to(cr_, v[0] + k * (v[2] - v[0]), v[1] + k * (v[3] - v[1]), v[4] + k * (v[2] - v[4]),
                           v[5] + k * (v[3] - v[5]), v[4], v[5]);
            open = true;
            break;
        }
        case CmdKind::ROUND_RECT_COMPLEX:
            if (!finite(v, 8)) return;
            roundRectComplexPath(cr_, v);
            open = false;
            break;
        case CmdKind::RECT:
            if (!finite(v, 4)) return;
            cairo_rectangle(cr_, v[0], v[1], v[2], v[3]);
            open = false;
            break;
        case CmdKind::ROUND_RECT:
            if (!finite(v, 6)) return;
            roundRectPath(cr_, v);
            open = false;
            break;
        case CmdKind::ELLIPSE:
            if (!finite(v, 4)) return;
            ellipsePath(cr_, v[0], v[1], v[2], v[3]);
            open = false;
            break;
        default: break;
        }
    }

    // The fill of the commands [from, to), then their lines over it.
    void flush(size_t from, size_t to, const Graphics::LineStyle* line) {
        const auto& cmds = g_.commands();
        if (fill_ && (fill_->kind == Graphics::FillKind::SOLID || fill_->kind == Graphics::FillKind::GRADIENT)) {
            cairo_new_path(cr_);
            bool open = false;
            for (size_t i = from; i < to; ++i)
                if (isShape(cmds[i].kind)) addShape(cmds[i], open);
            if (fill_->kind == Graphics::FillKind::SOLID) {
                setRgba(cr_, fill_->color, fill_->alpha);
                cairo_fill(cr_);
            } else if (cairo_pattern_t* p = gradientPattern(*fill_)) {
                cairo_set_source(cr_, p);
                cairo_fill(cr_);
                cairo_pattern_destroy(p);
            }
            cairo_new_path(cr_);
        }
        // Runs of shapes drawn under one line style are stroked together.
        bool open = false;
        bool any = false;
        for (size_t i = from; i < to; ++i) {
            const Cmd& c = cmds[i];
            if (c.kind == CmdKind::LINE_STYLE) {
                stroke(line, any);
                line = &g_.lineStyleAt(c.fill);
                open = false;
            } else if (isShape(c.kind) && line && !std::isnan(line->thickness)) {
                addShape(c, open);
                any = true;
            }
        }
        stroke(line, any);
    }

    void stroke(const Graphics::LineStyle* line, bool& any) {
        if (!any || !line) {
            cairo_new_path(cr_);
            any = false;
            return;
        }
        any = false;
        setRgba(cr_, line->color, line->alpha);
        cairo_set_line_cap(cr_, line->caps == CapsStyle::NONE    ? CAIRO_LINE_CAP_BUTT
                                : line->caps == CapsStyle::SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                                  : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, line->joints == JointStyle::MITER   ? CAIRO_LINE_JOIN_MITER
                                 : line->joints == JointStyle::BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                     : CAIRO_LINE_JOIN_ROUND);
        cairo_set_miter_limit(cr_, miterLimitOf(*line));
        const bool hairline = !(line->thickness > 0 && std::isfinite(line->thickness));
        if (!hairline && line->scaleMode == LineScaleMode::NORMAL && !line->pixelHinting) {
            cairo_set_line_width(cr_, line->thickness);
            cairo_stroke(cr_);
            return;
        }
        // Widths in target pixels: the path is already placed, so dropping
        // the transform for the stroke keeps it where it is.
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        double width = 1;
        if (!hairline) {
            switch (line->scaleMode) {
            case LineScaleMode::NORMAL:
                width = line->thickness * std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
                break;
            case LineScaleMode::NONE: width = line->thickness; break;
            case LineScaleMode::VERTICAL: width = line->thickness * std::hypot(m.xy, m.yy); break;
            case LineScaleMode::HORIZONTAL: width = line->thickness * std::hypot(m.xx, m.yx); break;
            }
        }
        if (line->pixelHinting) hintPath(cr_, width);
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    cairo_t* cr_;
    const Graphics& g_;
    const Graphics::Fill* fill_ = nullptr;
    const Graphics::LineStyle* line_ = nullptr;
};

// How far lines may reach beyond the shapes' own bounds: in local units for
// lines that scale with the transform, in target pixels (devicePixels) for
// the others.
double lineMargin(const Graphics& g, const Matrix& matrix, double& devicePixels) {
    double m = 0;
    devicePixels = 0;
    for (const Cmd& c : g.commands()) {
        if (c.kind != CmdKind::LINE_STYLE) continue;
        const Graphics::LineStyle& l = g.lineStyleAt(c.fill);
        if (std::isfinite(l.thickness) && l.thickness > 0) {
            const double miter = miterLimitOf(l);
            if (l.scaleMode == LineScaleMode::NORMAL) {
                m = std::max(m, l.thickness / 2 * miter);
            } else {
                const double scale = std::max({1.0, std::hypot(matrix.a, matrix.b), std::hypot(matrix.c, matrix.d)});
                devicePixels = std::max(devicePixels, l.thickness * scale / 2 * miter);
            }
        }
    }
    return m;
}

} // namespace

void rasterizeGraphics(const Graphics& g, BitmapData& target, const Matrix& matrix, const ColorTransform* ct,
                       BlendMode blend, const Rectangle* clipRect) {
    if (target.width() <= 0 || target.height() <= 0) return;
    if (matrix.a * matrix.d - matrix.b * matrix.c == 0) return;
    Rectangle local;
    if (!g.bounds(local)) return;
    double device = 0;
    const double margin = lineMargin(g, matrix, device);
    local = Rectangle(local.x - margin, local.y - margin, local.width + 2 * margin, local.height + 2 * margin);
    Rectangle area = matrix.transformRect(local);
    // Hairlines, hinted lines and anti-aliased edges reach one pixel further.
    device += 1;
    area = Rectangle(area.x - device, area.y - device, area.width + 2 * device, area.height + 2 * device);
    int x0, y0, x1, y1;
    if (!target.drawnPixels(area, clipRect, x0, y0, x1, y1)) return;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_translate(cr, -x0, -y0);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty);
    cairo_transform(cr, &cm);
    Replay(cr, g).run();
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool useCt = ct && !ct->isIdentity();
    uint32_t* dst = target.mutablePixels();
    for (int py = y0; py < y1; ++py) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(py - y0) * stride);
        for (int px = x0; px < x1; ++px) {
            const uint32_t p = row[px - x0];
            const uint32_t a = p >> 24;
            if (a == 0) continue;
            if (clipRect && !clipRect->contains(px + 0.5, py + 0.5)) continue;
            // cairo keeps premultiplied pixels.
            auto un = [&](uint32_t v) { return (v * 255 + a / 2) / a; };
            uint32_t c = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
            if (useCt) c = ct->apply(c);
            uint32_t& d = dst[static_cast<size_t>(py) * target.width() + px];
            uint32_t o = blendPixel(c, d, blend);
            if (!target.transparent()) o |= 0xFF000000u;
            d = o;
        }
    }
    cairo_surface_destroy(surface);
    target.markChanged();
}

} // namespace platform
