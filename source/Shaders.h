#pragma once
// The screen-effect shaders: each class is one fragment program on the
// engine's graphics shader, drawn as a camera filter or as a sprite's
// shader. A class holds its whole fragment text (the engine's fragment
// header, then its own declarations and main) and the engine's vertex
// program unchanged.
//
// Every `uniform` line of the text gives a field of the same name, in the
// text's order, holding the shader's parameter; `value` null means never
// written, and the program then sees 0 (false). The parameter scan reads
// comment lines too, so a declaration left in a comment (the glitch
// shaders' `tx`, the VCR shader's `noiseTex`) is still a field, one that
// reaches no compiled program. Values written in the program text are only
// what the text declares: every draw uploads every parameter.
//
// Programs are compiled as GLSL 1.20 (the platform puts "#version 120"
// first): integer literals mix with floats, and ThreeDShader's 1280 / 720
// is an integer division giving 1.
#include "pixie/graphics/tile/PxGraphicsShader.h"

#include <string>

// Rows of the picture alternately black and untouched.
class Scanline : public PxGraphicsShader {
    PX_CLASS(Scanline, PxGraphicsShader)
public:
    explicit Scanline(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<bool>> lockAlpha;
};

// Every component inverted, alpha included.
class InvertShader : public PxGraphicsShader {
    PX_CLASS(InvertShader, PxGraphicsShader)
public:
    explicit InvertShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;
};

class GreyscaleShader : public PxGraphicsShader {
    PX_CLASS(GreyscaleShader, PxGraphicsShader)
public:
    explicit GreyscaleShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;
};

// Red, green and blue each taken from a sideways offset.
class ChromaticAberrationShader : public PxGraphicsShader {
    PX_CLASS(ChromaticAberrationShader, PxGraphicsShader)
public:
    explicit ChromaticAberrationShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> rOffset;
    rt::Ref<platform::ShaderParameter<double>> gOffset;
    rt::Ref<platform::ShaderParameter<double>> bOffset;
};

// A horizontal and a vertical nine-tap blur added over the picture.
class BloomShader : public PxGraphicsShader {
    PX_CLASS(BloomShader, PxGraphicsShader)
public:
    explicit BloomShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> intensity;
    rt::Ref<platform::ShaderParameter<double>> blurSize;
};

// A 3 × 3 box blur growing towards the top and bottom.
class Tiltshift : public PxGraphicsShader {
    PX_CLASS(Tiltshift, PxGraphicsShader)
public:
    explicit Tiltshift(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> bluramount;
    rt::Ref<platform::ShaderParameter<double>> center;
};

// Visible pixels lose alphaShit from every component.
class BuildingShader : public PxGraphicsShader {
    PX_CLASS(BuildingShader, PxGraphicsShader)
public:
    explicit BuildingShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> alphaShit;
};

// Film grain from three-dimensional gradient noise, kept off the darkest
// and brightest pixels.
class Grain : public PxGraphicsShader {
    PX_CLASS(Grain, PxGraphicsShader)
public:
    explicit Grain(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> uTime;
    rt::Ref<platform::ShaderParameter<double>> coloramount;
    rt::Ref<platform::ShaderParameter<double>> grainsize;
    rt::Ref<platform::ShaderParameter<double>> lumamount;
    rt::Ref<platform::ShaderParameter<bool>> lockAlpha;
};

// A garbling wave that moves where each pixel samples.
class GlitchShader : public PxGraphicsShader {
    PX_CLASS(GlitchShader, PxGraphicsShader)
public:
    explicit GlitchShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> tx;
    rt::Ref<platform::ShaderParameter<double>> uTime;
    rt::Ref<platform::ShaderParameter<double>> uSpeed;
    rt::Ref<platform::ShaderParameter<double>> uFrequency;
    rt::Ref<platform::ShaderParameter<double>> uWaveAmplitude;
};

// The picture with a displaced copy's alpha added as a dark outline.
class DistortBGShader : public PxGraphicsShader {
    PX_CLASS(DistortBGShader, PxGraphicsShader)
public:
    explicit DistortBGShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> tx;
    rt::Ref<platform::ShaderParameter<double>> uTime;
    rt::Ref<platform::ShaderParameter<double>> uSpeed;
    rt::Ref<platform::ShaderParameter<double>> uFrequency;
    rt::Ref<platform::ShaderParameter<double>> uWaveAmplitude;
};

// A wave through the colours themselves.
class PulseShader : public PxGraphicsShader {
    PX_CLASS(PulseShader, PxGraphicsShader)
public:
    explicit PulseShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> uampmul;
    rt::Ref<platform::ShaderParameter<double>> uTime;
    rt::Ref<platform::ShaderParameter<double>> uSpeed;
    rt::Ref<platform::ShaderParameter<double>> uFrequency;
    rt::Ref<platform::ShaderParameter<bool>> uEnabled;
    rt::Ref<platform::ShaderParameter<double>> uWaveAmplitude;
};

// A worn video tape: tracking glitches, colour fringes, a curved screen,
// vignette and noise.
class VCRDistortionShader : public PxGraphicsShader {
    PX_CLASS(VCRDistortionShader, PxGraphicsShader)
public:
    explicit VCRDistortionShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> iTime;
    rt::Ref<platform::ShaderParameter<bool>> vignetteOn;
    rt::Ref<platform::ShaderParameter<bool>> perspectiveOn;
    rt::Ref<platform::ShaderParameter<bool>> distortionOn;
    rt::Ref<platform::ShaderParameter<bool>> scanlinesOn;
    rt::Ref<platform::ShaderParameter<bool>> vignetteMoving;
    rt::Ref<platform::ShaderInput> noiseTex;
    rt::Ref<platform::ShaderParameter<double>> glitchModifier;
    rt::Ref<platform::ShaderParameter<double>> iResolution;
};

// The picture on a turned plane, ray-traced per pixel. Pixels whose ray
// misses the picture are transparent black.
class ThreeDShader : public PxGraphicsShader {
    PX_CLASS(ThreeDShader, PxGraphicsShader)
public:
    explicit ThreeDShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> xrot;
    rt::Ref<platform::ShaderParameter<double>> yrot;
    rt::Ref<platform::ShaderParameter<double>> zrot;
    rt::Ref<platform::ShaderParameter<double>> dept;
};

// The picture on a square pyramid, rasterised per pixel over a sky blue
// ground. rotX and rotY are degrees, as is the camera's field of view.
class FuckingTriangle : public PxGraphicsShader {
    PX_CLASS(FuckingTriangle, PxGraphicsShader)
public:
    explicit FuckingTriangle(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> rotX;
    rt::Ref<platform::ShaderParameter<double>> rotY;
};
