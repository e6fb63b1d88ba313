/*
 * Holds the GLSL text of the screen shaders and ties their parameters to C++ members. A shader is
 * described by a program string and a tuple of name and member pairs, from which the macro makes a
 * constructor, a bindParameters and a registration. Construction puts the engine's header before
 * the program, hands the text to PxGraphicsShader, then looks up each name and stores the result
 * in its member. The same tuple feeds the registration, so a uniform needs an entry there to be
 * bound and reachable by name. A tuple has to stand above the macro line that uses it.
 */
#include "Shaders.h"

#include <tuple>

namespace {

// One parameter field: the uniform's name and the member that holds it.
template <class C, class F>
struct Field {
    // Serves twice: as the uniform looked up in the program and as the field name registered for
    // the class. The compiler does not compare it with the GLSL text, so renaming a uniform means
    // changing both by hand. Only the pointer is kept; the tuples below pass string literals,
    // which live as long as the program.
    const char* name;
    F C::*member;
};
// Spelled out for compilers without deduction for aggregates (the fuzzing
// build's clang).
template <class C, class F>
Field(const char*, F C::*) -> Field<C, F>;

// The member's type, not the GLSL declaration, picks the overload and with it the kind of lookup.
// A float uniform therefore needs a ShaderParameter<double> member. Assigning replaces the earlier
// handle, which is how a member follows a changed program text.
void bindField(const platform::Shader& s, rt::Ref<platform::ShaderParameter<double>>& f, const char* name) {
    f = s.floatParameter(name);
}
// A bool uniform such as lockAlpha or vignetteOn needs a member of this type; declared as the
// double kind, it would compile and go through floatParameter instead.
void bindField(const platform::Shader& s, rt::Ref<platform::ShaderParameter<bool>>& f, const char* name) {
    f = s.boolParameter(name);
}
// Texture inputs have their own lookup. The three overloads take non-const references to exact
// types, so a tuple entry whose member has some other type fails to compile in bindFields rather
// than staying unbound.
void bindField(const platform::Shader& s, rt::Ref<platform::ShaderInput>& f, const char* name) { f = s.input(name); }

// C is deduced from the shader and from each entry, and all have to agree, so one class's tuple
// cannot be used on another. This also rules out entries for inherited members: a pointer to such
// a member has the base class's type and the deduction fails. Inherited parameters are left to the
// base's own bindParameters.
template <class C, class... F>
void bindFields(C& shader, const std::tuple<Field<C, F>...>& fields) {
    // The comma fold binds the entries one after another in tuple order. With an empty tuple it
    // expands to nothing, which lets shaders without parameters use the same macro.
    std::apply([&](const auto&... f) { (bindField(shader, shader.*(f.member), f.name), ...); }, fields);
}

// Called from the body that PX_REGISTER opens, where r is the class builder. It works on member
// pointers, not on values, so it needs no shader object.
template <class C, class... F>
void registerFields(rt::ClassBuilder<C>& r, const std::tuple<Field<C, F>...>& fields) {
    // Each entry is registered under the very string bindFields looks up, so the uniform and the
    // field read by name cannot drift apart. An entry the program does not use, such as tx, is
    // registered all the same.
    std::apply([&](const auto&... f) { (r.field(f.name, f.member), ...); }, fields);
}

// The engine's fragment header, then the program's own part.
std::string withHeader(const char* program) { return std::string(PxGraphicsShader::fragmentHeader) + "\n" + program; }

// A class's constructor keeps texts a subclass passed; its fields follow
// the program text whenever it changes (bindParameters). The registered
// name is the class's own.
#define TAMBLO_GAME_SHADER(Name, program, fields)                                                               \
    Name::Name(std::string fragmentSource, std::string vertexSource)                                            \
        : PxGraphicsShader(fragmentSource.empty() ? withHeader(program) : std::move(fragmentSource),             \
                           std::move(vertexSource)) {                                                           \
        Name::bindParameters();                                                                                 \
    }                                                                                                           \
    void Name::bindParameters() {                                                                               \
        PxGraphicsShader::bindParameters();                                                                     \
        bindFields(*this, fields);                                                                              \
    }                                                                                                           \
    PX_REGISTER(Name, #Name) { registerFields(r, fields); }

// ---------------------------------------------------------------------------
// Colour and blur

const char* const kScanline = R"(
const float scale = 1.0;
uniform bool lockAlpha = false;

void main()
{
	vec4 color = texture2D(bitmap, openfl_TextureCoordv);
	if (mod(floor(openfl_TextureCoordv.y * openfl_TextureSize.y / scale), 2.0) == 0.0)
	{
		float alpha = 1.0;
		if (lockAlpha) alpha = color.a;
		gl_FragColor = vec4(0.0, 0.0, 0.0, alpha);
	}
	else
	{
		gl_FragColor = color;
	}
}
)";

// Alpha is inverted along with the colours. An opaque (0.2, 0.4, 1.0, 1.0) comes out as (0.8, 0.6,
// 0.0, 0.0), and an empty pixel (0, 0, 0, 0) as opaque white.
const char* const kInvert = R"(
void main()
{
	vec4 color = texture2D(bitmap, openfl_TextureCoordv);
	gl_FragColor = vec4(1.0 - color.r, 1.0 - color.g, 1.0 - color.b, 1.0 - color.a);
}
)";

// The three weights add up to 1, so white stays white and greys keep their level. Pure red becomes
// 0.299 and pure green 0.587. Alpha passes through unchanged.
const char* const kGreyscale = R"(
void main()
{
	vec4 color = texture2D(bitmap, openfl_TextureCoordv);
	float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
	gl_FragColor = vec4(grey, grey, grey, color.a);
}
)";

// The offsets are fractions of the texture's width and are subtracted from the coordinate. With
// rOffset 0.01 the pixel at x 0.5 takes its red from 0.49, so a positive offset moves that channel
// to the right on screen. Alpha stays the pixel's own: colour shifted onto a transparent pixel
// adds no coverage there. With all three at 0 the picture is unchanged.
const char* const kChromaticAberration = R"(
uniform float rOffset;
uniform float gOffset;
uniform float bOffset;

void main()
{
	vec4 color = texture2D(bitmap, openfl_TextureCoordv);
	color.r = texture2D(bitmap, openfl_TextureCoordv - vec2(rOffset, 0.0)).r;
	color.g = texture2D(bitmap, openfl_TextureCoordv - vec2(gOffset, 0.0)).g;
	color.b = texture2D(bitmap, openfl_TextureCoordv - vec2(bOffset, 0.0)).b;
	gl_FragColor = color;
}
)";

const char* const kBloom = R"(
uniform float intensity = 0.35;
uniform float blurSize = 1.0 / 512.0;

// Weight by distance in steps from the pixel.
const float weight[5] = float[5](0.16, 0.15, 0.12, 0.09, 0.05);

void main()
{
	vec2 uv = openfl_TextureCoordv;
	vec4 sum = vec4(0.0);
	for (int k = -4; k <= 4; ++k)
	{
		float w = weight[k < 0 ? -k : k];
		sum += pixie_texture2D(bitmap, vec2(uv.x + float(k) * blurSize, uv.y)) * w;
		sum += pixie_texture2D(bitmap, vec2(uv.x, uv.y + float(k) * blurSize)) * w;
	}
	gl_FragColor = sum * intensity + pixie_texture2D(bitmap, uv);
}
)";

// The blur grows with the square of the distance from the sharp line; the
// square is written out because pow() of a negative base is undefined.
const char* const kTiltshift = R"(
uniform float bluramount = 1.0;
uniform float center = 1.0;
const float stepSize = 0.004;
const float steps = 3.0;

void main()
{
	vec2 uv = openfl_TextureCoordv;
	float line = (uv.y * center) * 2.0 - 1.0;
	float amount = line * line * bluramount;
	// The accumulator starts opaque, so nothing comes out below 1/9 alpha.
	vec4 blurred = vec4(0.0, 0.0, 0.0, 1.0);
	for (int offsX = -1; offsX <= 1; ++offsX)
	{
		for (int offsY = -1; offsY <= 1; ++offsY)
		{
			vec2 tc = uv + vec2(float(offsX), float(offsY)) * amount * stepSize;
			blurred += texture2D(bitmap, tc);
		}
	}
	gl_FragColor = blurred / (steps * steps);
}
)";

// The amount comes off all four components, not alpha alone, so the colour darkens as the coverage
// falls: (0.5, 0.5, 0.5, 1.0) less 0.3 gives (0.2, 0.2, 0.2, 0.7). Pixels with no alpha are
// skipped, which keeps empty areas from going below zero.
const char* const kBuilding = R"(
uniform float alphaShit;

void main()
{
	vec4 color = pixie_texture2D(bitmap, openfl_TextureCoordv);
	if (color.a > 0.0) color -= alphaShit;
	gl_FragColor = color;
}
)";

// Gradient noise over a 256-cell lattice, its gradients drawn from a hash
// of the cell. smoothstep(0.2, 0.0, x) is written out: GLSL leaves
// smoothstep with edge0 >= edge1 undefined.
const char* const kGrain = R"(
uniform float uTime;

const float permTexUnit = 1.0 / 256.0;
const float permTexUnitHalf = 0.5 / 256.0;
const float grainamount = 0.05;
const bool colored = false;

uniform float coloramount = 0.6;
uniform float grainsize = 1.6;
uniform float lumamount = 1.0;
uniform bool lockAlpha = false;

vec4 rnm(in vec2 tc)
{
	float noise = sin(dot(tc + vec2(uTime, uTime), vec2(12.9898, 78.233))) * 43758.5453;
	return vec4(fract(noise), fract(noise * 1.2154), fract(noise * 1.3453), fract(noise * 1.3647)) * 2.0 - 1.0;
}

float fade(in float t)
{
	return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

float cornerNoise(in vec3 pi, in vec3 pf, in vec3 corner)
{
	float perm = rnm(pi.xy + corner.xy * permTexUnit).a;
	vec3 grad = rnm(vec2(perm, pi.z + corner.z * permTexUnit)).rgb * 4.0 - 1.0;
	return dot(grad, pf - corner);
}

float pnoise3D(in vec3 p)
{
	vec3 pi = permTexUnit * floor(p) + permTexUnitHalf;
	vec3 pf = fract(p);
	vec4 nx0 = vec4(cornerNoise(pi, pf, vec3(0.0, 0.0, 0.0)), cornerNoise(pi, pf, vec3(0.0, 0.0, 1.0)),
	                cornerNoise(pi, pf, vec3(0.0, 1.0, 0.0)), cornerNoise(pi, pf, vec3(0.0, 1.0, 1.0)));
	vec4 nx1 = vec4(cornerNoise(pi, pf, vec3(1.0, 0.0, 0.0)), cornerNoise(pi, pf, vec3(1.0, 0.0, 1.0)),
	                cornerNoise(pi, pf, vec3(1.0, 1.0, 0.0)), cornerNoise(pi, pf, vec3(1.0, 1.0, 1.0)));
	vec4 nx = mix(nx0, nx1, fade(pf.x));
	vec2 nxy = mix(nx.xy, nx.zw, fade(pf.y));
	return mix(nxy.x, nxy.y, fade(pf.z));
}

vec2 coordRot(in vec2 tc, in float angle)
{
	float aspect = openfl_TextureSize.x / openfl_TextureSize.y;
	float rotX = ((tc.x * 2.0 - 1.0) * aspect * cos(angle)) - ((tc.y * 2.0 - 1.0) * sin(angle));
	float rotY = ((tc.y * 2.0 - 1.0) * cos(angle)) + ((tc.x * 2.0 - 1.0) * aspect * sin(angle));
	return vec2(rotX / aspect * 0.5 + 0.5, rotY * 0.5 + 0.5);
}

float fallingStep(in float x)
{
	float t = clamp((x - 0.2) / (0.0 - 0.2), 0.0, 1.0);
	return t * t * (3.0 - 2.0 * t);
}

void main()
{
	vec2 texCoord = openfl_TextureCoordv;
	vec2 cells = openfl_TextureSize / grainsize;

	vec2 rotR = coordRot(texCoord, uTime + 1.425);
	vec3 noise = vec3(pnoise3D(vec3(rotR * cells, 0.0)));
	if (colored)
	{
		vec2 rotG = coordRot(texCoord, uTime + 3.892);
		vec2 rotB = coordRot(texCoord, uTime + 5.835);
		noise.g = mix(noise.r, pnoise3D(vec3(rotG * cells, 1.0)), coloramount);
		noise.b = mix(noise.r, pnoise3D(vec3(rotB * cells, 2.0)), coloramount);
	}

	vec3 col = texture2D(bitmap, texCoord).rgb;
	float luminance = mix(0.0, dot(col, vec3(0.299, 0.587, 0.114)), lumamount);
	float lum = fallingStep(luminance) + luminance;
	noise = mix(noise, vec3(0.0), pow(lum, 4.0));
	col = col + noise * grainamount;

	float alpha = 1.0;
	if (lockAlpha) alpha = texture2D(bitmap, texCoord).a;
	gl_FragColor = vec4(col, alpha);
}
)";

// ---------------------------------------------------------------------------
// Distortion and projection

// The x phase below is a leftover of an older wave: it stays a field,
// reaching no program.
const char* const kGlitch = R"(
// uniform float tx;  x phase of the wave, superseded by uTime
uniform float uTime;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

vec2 sineWave(vec2 pt)
{
	float offsetX = sin(pt.y * uFrequency + uTime * uSpeed) * (uWaveAmplitude / pt.x * pt.y);
	float offsetY = sin(pt.x * uFrequency - uTime * uSpeed) * (uWaveAmplitude / pt.y * pt.x);
	return vec2(pt.x + offsetX, pt.y + offsetY);
}

void main()
{
	gl_FragColor = texture2D(bitmap, sineWave(openfl_TextureCoordv));
}
)";

// Differs from kGlitch in that the x wave runs along x, and the y shift is at most the amplitude
// wherever the pixel lies. The x shift is still scaled by y / x: with amplitude 0.01 at (0.25,
// 0.5) it reaches 0.02. The colour comes from the unmoved sample, so the picture itself stays in
// place and only its alpha takes in the wave.
const char* const kDistortBG = R"(
// uniform float tx;  x phase of the wave, superseded by uTime
uniform float uTime;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

vec2 sineWave(vec2 pt)
{
	float offsetX = sin(pt.x * uFrequency + uTime * uSpeed) * (uWaveAmplitude / pt.x * pt.y);
	float offsetY = sin(pt.y * uFrequency - uTime * uSpeed) * uWaveAmplitude;
	return vec2(pt.x + offsetX, pt.y + offsetY);
}

void main()
{
	vec4 moved = texture2D(bitmap, sineWave(openfl_TextureCoordv));
	vec4 color = texture2D(bitmap, openfl_TextureCoordv);
	// The displaced copy adds coverage, not colour: a dark outline.
	gl_FragColor = vec4(color.r, color.g, color.b, color.a + moved.a);
}
)";

// uEnabled is declared for the effect that drives this shader and read by
// nothing here.
const char* const kPulse = R"(
uniform float uampmul;
uniform float uTime;
uniform float uSpeed;
uniform float uFrequency;
uniform bool uEnabled;
uniform float uWaveAmplitude;

vec4 sineWave(vec4 pt)
{
	if (uampmul > 0.0)
	{
		float k = uWaveAmplitude * uampmul;
		float offsetX = sin(pt.g * uFrequency + uTime * uSpeed);
		float offsetY = sin(pt.r * (uFrequency * 2.0) - (uTime / 2.0) * uSpeed);
		float offsetZ = sin(pt.b * (uFrequency / 2.0) + (uTime / 3.0) * uSpeed);
		pt.r = mix(pt.r, sin(pt.r / 2.0 * pt.g + (5.0 * offsetX) * pt.b), k);
		pt.g = mix(pt.g, sin(pt.g / 3.0 * pt.b + 2.0 * offsetZ - pt.r), k);
		pt.b = mix(pt.b, sin(pt.b / 6.0 * (pt.r * offsetY) - (50.0 * offsetZ) * (pt.b * offsetX)), k);
	}
	return pt;
}

void main()
{
	gl_FragColor = sineWave(texture2D(bitmap, openfl_TextureCoordv));
}
)";

// scanlinesOn and iResolution are declared for the effect that drives this
// shader; noiseTex is a texture the noise once came from.
const char* const kVCRDistortion = R"(
uniform float iTime;
uniform bool vignetteOn;
uniform bool perspectiveOn;
uniform bool distortionOn;
uniform bool scanlinesOn;
uniform bool vignetteMoving;
// uniform sampler2D noiseTex;  noise is computed below
uniform float glitchModifier;
uniform vec3 iResolution;

float onOff(float a, float b, float c)
{
	return step(c, sin(iTime + a * cos(iTime * b)));
}

vec4 getVideo(vec2 p)
{
	vec2 look = p;
	if (distortionOn)
	{
		float band = look.y - mod(iTime / 4.0, 1.0);
		float window = 1.0 / (1.0 + 20.0 * band * band);
		look.x += (sin(look.y * 10.0 + iTime) / 50.0 * onOff(4.0, 4.0, 0.3) * (1.0 + cos(iTime * 80.0)) * window)
		          * (glitchModifier * 2.0);
		float vShift = 0.4 * onOff(2.0, 3.0, 0.9)
		               * (sin(iTime) * sin(iTime * 20.0) + (0.5 + 0.1 * sin(iTime * 200.0) * cos(iTime)));
		look.y = mod(look.y + vShift * glitchModifier, 1.0);
	}
	return pixie_texture2D(bitmap, look);
}

vec2 screenDistort(vec2 uv)
{
	if (!perspectiveOn) return uv;
	vec2 q = (uv - 0.5) * 2.0 * 1.1;
	float bendX = abs(q.y) / 5.0;
	q.x *= 1.0 + bendX * bendX;
	float bendY = abs(q.x) / 4.0;
	q.y *= 1.0 + bendY * bendY;
	return (q / 2.0 + 0.5) * 0.92 + 0.04;
}

float random(vec2 p)
{
	return fract(sin(dot(p, vec2(15.5151, 42.2561))) * 12341.14122 * sin(iTime * 0.03));
}

float noise(vec2 p)
{
	vec2 i = floor(p);
	vec2 f = fract(p);
	float a = random(i);
	float b = random(i + vec2(1.0, 0.0));
	float c = random(i + vec2(0.0, 1.0));
	float d = random(i + vec2(1.0, 1.0));
	vec2 u = smoothstep(0.0, 1.0, f);
	return mix(a, b, u.x) + (c - a) * u.y * (1.0 - u.x) + (d - b) * u.x * u.y;
}

void main()
{
	vec2 curUV = screenDistort(openfl_TextureCoordv);
	vec2 p = curUV;

	vec4 video = getVideo(p);
	video.r = getVideo(p + vec2(0.001, 0.001)).r + 0.05;
	video.g = getVideo(p + vec2(0.0, -0.002)).g + 0.05;
	video.b = getVideo(p + vec2(-0.002, 0.0)).b + 0.05;
	video.r += 0.08 * getVideo(0.75 * vec2(0.025, -0.027) + p + vec2(0.001, 0.001)).r;
	video.g += 0.05 * getVideo(0.75 * vec2(-0.022, -0.02) + p + vec2(0.0, -0.002)).g;
	video.b += 0.08 * getVideo(0.75 * vec2(-0.02, -0.018) + p + vec2(-0.002, 0.0)).b;

	video = clamp(video * 0.6 + 0.4 * video * video, 0.0, 1.0);

	float vigAmt = 1.0;
	if (vignetteMoving) vigAmt = 3.0 + 0.3 * sin(iTime + 5.0 * cos(iTime * 5.0));
	float vignette = (1.0 - vigAmt * (p.y - 0.5) * (p.y - 0.5)) * (1.0 - vigAmt * (p.x - 0.5) * (p.x - 0.5));
	if (vignetteOn) video *= vignette;

	float n = noise(p * 75.0);
	gl_FragColor = mix(video, vec4(n, n, n, n), 0.05);

	if (curUV.x < 0.0 || curUV.x > 1.0 || curUV.y < 0.0 || curUV.y > 1.0)
		gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);
}
)";

// screenAspect reads 1280 / 720 but is an integer division (1): the plane
// is as wide as it is high.
const char* const kThreeD = R"(
uniform float xrot = 0.0;
uniform float yrot = 0.0;
uniform float zrot = 0.0;
uniform float dept = 0.0;

mat3 rotation(float xr, float yr, float zr)
{
	float a = sin(xr), b = cos(xr);
	float c = sin(yr), d = cos(yr);
	float e = sin(zr), f = cos(zr);
	return mat3(d * f, d * e, -c,
	            a * c * f - b * e, a * c * e + b * f, a * d,
	            b * c * f + a * e, b * c * e - a * f, b * d);
}

void main()
{
	vec2 p = openfl_TextureCoordv * 2.0 - 1.0;
	float screenAspect = 1280 / 720;
	p.x *= screenAspect;
	vec3 dir = normalize(vec3(p.x, p.y, 1.0));

	vec3 centre = vec3(0.0, 0.0, dept);
	vec2 dimension = vec2(-screenAspect, 1.0);
	mat3 turn = rotation(xrot, yrot, zrot);
	vec3 right = turn * vec3(dimension.x, 0.0, 0.0);
	vec3 up = turn * vec3(0.0, dimension.y, 0.0);
	vec3 normal = normalize(cross(right, up));

	float de = dot(normal, dir);
	de = sign(de) * max(abs(de), 0.001);
	float t = dot(normal, centre) / de;
	vec3 pos = dir * t - centre;
	vec2 q = vec2(dot(pos, right) / dot(right, right), dot(pos, up) / dot(up, up)) + 0.5;

	gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);
	if (abs(q.x - 0.5) < 0.5 && abs(q.y - 0.5) < 0.5)
	{
		vec3 col = pixie_texture2D(bitmap, q).rgb;
		gl_FragColor = vec4(col, col.b == 0.0 ? 0.0 : 1.0);
	}
}
)";

// A square pyramid (base on y = 0, apex at y = 1) seen from (0, 0.3, 2).
// Angles are degrees; matrices are column-major as GLSL builds them.
const char* const kFuckingTriangle = R"(
uniform float rotX = -25.0;
uniform float rotY = 45.0;

const vec3 vertices[18] = vec3[18](
	vec3(-0.5, 0.0, 0.5), vec3(0.5, 0.0, 0.5), vec3(-0.5, 0.0, -0.5),
	vec3(-0.5, 0.0, -0.5), vec3(0.5, 0.0, 0.5), vec3(0.5, 0.0, -0.5),
	vec3(-0.5, 0.0, 0.5), vec3(0.5, 0.0, 0.5), vec3(0.0, 1.0, 0.0),
	vec3(0.5, 0.0, 0.5), vec3(0.5, 0.0, -0.5), vec3(0.0, 1.0, 0.0),
	vec3(0.5, 0.0, -0.5), vec3(-0.5, 0.0, -0.5), vec3(0.0, 1.0, 0.0),
	vec3(-0.5, 0.0, -0.5), vec3(-0.5, 0.0, 0.5), vec3(0.0, 1.0, 0.0));

const vec2 texCoords[18] = vec2[18](
	vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.0, 0.0),
	vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(1.0, 0.0),
	vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0),
	vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0),
	vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0),
	vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0));

mat4 perspective(float fovDegrees, float aspect, float near, float far)
{
	float f = 1.0 / tan(radians(fovDegrees) / 2.0);
	return mat4(f / aspect, 0.0, 0.0, 0.0,
	            0.0, f, 0.0, 0.0,
	            0.0, 0.0, (far + near) / (near - far), -1.0,
	            0.0, 0.0, 2.0 * far * near / (near - far), 0.0);
}

mat4 translate(vec3 t)
{
	return mat4(1.0, 0.0, 0.0, 0.0,
	            0.0, 1.0, 0.0, 0.0,
	            0.0, 0.0, 1.0, 0.0,
	            t.x, t.y, t.z, 1.0);
}

mat4 rotateX(float degrees)
{
	float s = sin(radians(degrees)), c = cos(radians(degrees));
	return mat4(1.0, 0.0, 0.0, 0.0,
	            0.0, c, s, 0.0,
	            0.0, -s, c, 0.0,
	            0.0, 0.0, 0.0, 1.0);
}

mat4 rotateY(float degrees)
{
	float s = sin(radians(degrees)), c = cos(radians(degrees));
	return mat4(c, 0.0, -s, 0.0,
	            0.0, 1.0, 0.0, 0.0,
	            s, 0.0, c, 0.0,
	            0.0, 0.0, 0.0, 1.0);
}

// Weights of a, b and c at p; NaN for a triangle seen edge-on.
vec3 bary(vec2 a, vec2 b, vec2 c, vec2 p)
{
	vec2 v0 = b - a, v1 = c - a, v2 = p - a;
	float d00 = dot(v0, v0), d01 = dot(v0, v1), d11 = dot(v1, v1);
	float d20 = dot(v2, v0), d21 = dot(v2, v1);
	float denom = d00 * d11 - d01 * d01;
	float v = (d11 * d20 - d01 * d21) / denom;
	float w = (d00 * d21 - d01 * d20) / denom;
	return vec3(1.0 - v - w, v, w);
}

float baryLerp(float a, float b, float c, vec3 w)
{
	return a * w.x + b * w.y + c * w.z;
}

vec2 uvLerp(vec2 a, vec2 b, vec2 c, vec3 w)
{
	return a * w.x + b * w.y + c * w.z;
}

void main()
{
	const float fov = 70.0;
	const float near = 0.1;
	const float far = 10.0;
	const vec3 cameraPos = vec3(0.0, 0.3, 2.0);

	float aspect = openfl_TextureSize.x / openfl_TextureSize.y;
	mat4 model = rotateX(rotX) * rotateY(rotY);
	mat4 mvp = perspective(fov, aspect, near, far) * translate(-cameraPos) * model;

	// The platform's render targets count rows from the picture's top, so
	// gl_FragCoord.y grows downwards there; the projection's y grows up.
	vec2 ndc = gl_FragCoord.xy * 2.0 / openfl_TextureSize - 1.0;
	ndc.y = -ndc.y;
	vec3 color = vec3(0.4, 0.6, 0.9);
	float depth = 1.0;

	for (int i = 0; i < 18; i += 3)
	{
		vec4 c0 = mvp * vec4(vertices[i], 1.0);
		vec4 c1 = mvp * vec4(vertices[i + 1], 1.0);
		vec4 c2 = mvp * vec4(vertices[i + 2], 1.0);
		vec3 invW = vec3(1.0 / c0.w, 1.0 / c1.w, 1.0 / c2.w);
		vec3 p0 = c0.xyz * invW.x, p1 = c1.xyz * invW.y, p2 = c2.xyz * invW.z;
		vec2 t0 = texCoords[i] * invW.x, t1 = texCoords[i + 1] * invW.y, t2 = texCoords[i + 2] * invW.z;

		vec3 w = bary(p0.xy, p1.xy, p2.xy, ndc);
		// Written as "inside" so that NaN weights count as outside.
		if (!(all(greaterThanEqual(w, vec3(0.0))) && all(lessThanEqual(w, vec3(1.0))))) continue;
		float z = baryLerp(p0.z, p1.z, p2.z, w);
		if (!(z <= depth && z >= -1.0 && z <= 1.0)) continue;
		depth = z;

		vec2 uv = uvLerp(t0, t1, t2, w) / baryLerp(invW.x, invW.y, invW.z, w);
		vec4 texel = pixie_texture2D(bitmap, uv);
		color = mix(color, texel.rgb, texel.a);
	}
	gl_FragColor = vec4(color, 1.0);
}
)";

} // namespace

// Built from literals and member pointers alone, so it is initialised as a constant and can
// already be read by code that runs during start-up. The same holds for the tuples below.
const auto kScanlineFields = std::tuple{Field{"lockAlpha", &Scanline::lockAlpha}};
// With scale 1 the program blackens the even rows, counted from 0: row 0 has y * height = 0.5,
// floor 0, and turns black; row 1 gives 1 and keeps its colour. With lockAlpha false the black
// rows are opaque even over transparent parts; with true they take the picture's alpha.
TAMBLO_GAME_SHADER(Scanline, kScanline, kScanlineFields)

const auto kInvertFields = std::tuple<>{};
// The empty tuple still gets a full constructor and bindParameters, which then only runs the
// base's binding. The macro's constructor calls Name::bindParameters by qualified name, so while a
// subclass is being built it binds this class's fields and not the subclass's.
TAMBLO_GAME_SHADER(InvertShader, kInvert, kInvertFields)

const auto kGreyscaleFields = std::tuple<>{};
// In the macro's constructor, withHeader is applied only to the built-in program. A fragment text
// passed in is used exactly as given, so it has to contain whatever it needs of the engine's
// header.
TAMBLO_GAME_SHADER(GreyscaleShader, kGreyscale, kGreyscaleFields)

const auto kChromaticAberrationFields = std::tuple{Field{"rOffset", &ChromaticAberrationShader::rOffset},
                                                   Field{"gOffset", &ChromaticAberrationShader::gOffset},
                                                   Field{"bOffset", &ChromaticAberrationShader::bOffset}};
// To take red from the left and blue from the right, the two offsets need opposite signs, because
// the program subtracts both: rOffset 0.01 reads red at x - 0.01, bOffset -0.01 reads blue at x +
// 0.01.
TAMBLO_GAME_SHADER(ChromaticAberrationShader, kChromaticAberration, kChromaticAberrationFields)

const auto kBloomFields =
    std::tuple{Field{"intensity", &BloomShader::intensity}, Field{"blurSize", &BloomShader::blurSize}};
// blurSize is the gap between samples as a fraction of the picture, the same number for both axes.
// The glow reaches four gaps: at 1/512 on a 1280 by 720 picture that is 10 pixels across but about
// 5.6 down.
TAMBLO_GAME_SHADER(BloomShader, kBloom, kBloomFields)

const auto kTiltshiftFields =
    std::tuple{Field{"bluramount", &Tiltshift::bluramount}, Field{"center", &Tiltshift::center}};
// The sharp line lies where y * center is 0.5: halfway down for center 1, at a quarter for center
// 2. With center 0 the distance is -1 on every row, so the whole picture is blurred evenly by
// bluramount.
TAMBLO_GAME_SHADER(Tiltshift, kTiltshift, kTiltshiftFields)

const auto kBuildingFields = std::tuple{Field{"alphaShit", &BuildingShader::alphaShit}};
// The value is an amount to take away, not an opacity: 0 leaves the picture as it is and larger
// values fade it further.
TAMBLO_GAME_SHADER(BuildingShader, kBuilding, kBuildingFields)

const auto kGrainFields = std::tuple{Field{"uTime", &Grain::uTime}, Field{"coloramount", &Grain::coloramount},
                                     Field{"grainsize", &Grain::grainsize}, Field{"lumamount", &Grain::lumamount},
                                     Field{"lockAlpha", &Grain::lockAlpha}};
// uTime both reseeds the hash and turns the lattice, as an angle in radians. Grain is strongest in
// the middle tones: luminance 0.5 gives lum 0.5, whose fourth power removes only 6% of the noise,
// while black and white both give lum 1 and lose all of it. lumamount 0 makes every pixel count as
// black, so no grain shows. A larger grainsize means fewer, coarser cells. coloramount does
// nothing while the constant colored is false.
TAMBLO_GAME_SHADER(Grain, kGrain, kGrainFields)

const auto kGlitchFields =
    std::tuple{Field{"tx", &GlitchShader::tx}, Field{"uTime", &GlitchShader::uTime},
               Field{"uSpeed", &GlitchShader::uSpeed}, Field{"uFrequency", &GlitchShader::uFrequency},
               Field{"uWaveAmplitude", &GlitchShader::uWaveAmplitude}};
// The phase is uTime * uSpeed, so changing the speed midway makes the wave jump: at uTime 10,
// going from 2 to 3 moves the phase from 20 to 30. Time enters the two axes with opposite signs,
// and amplitude 0 leaves the picture unmoved.
TAMBLO_GAME_SHADER(GlitchShader, kGlitch, kGlitchFields)

const auto kDistortBGFields =
    std::tuple{Field{"tx", &DistortBGShader::tx}, Field{"uTime", &DistortBGShader::uTime},
               Field{"uSpeed", &DistortBGShader::uSpeed}, Field{"uFrequency", &DistortBGShader::uFrequency},
               Field{"uWaveAmplitude", &DistortBGShader::uWaveAmplitude}};
// The names repeat those of kGlitchFields, but the tuple cannot be shared, since a member pointer
// belongs to its class. tx is looked up like the others, although the program mentions it only in
// a comment.
TAMBLO_GAME_SHADER(DistortBGShader, kDistortBG, kDistortBGFields)

const auto kPulseFields =
    std::tuple{Field{"uampmul", &PulseShader::uampmul}, Field{"uTime", &PulseShader::uTime},
               Field{"uSpeed", &PulseShader::uSpeed}, Field{"uFrequency", &PulseShader::uFrequency},
               Field{"uEnabled", &PulseShader::uEnabled}, Field{"uWaveAmplitude", &PulseShader::uWaveAmplitude}};
// The wave acts on colour values, not coordinates; alpha is never changed. The mix weight is
// uWaveAmplitude * uampmul, so 0.1 and 0.5 move each channel 5% of the way to its target. The
// order of the channels matters: green is worked out from the new red, and blue from both new
// values. Writing uEnabled alters nothing on screen.
TAMBLO_GAME_SHADER(PulseShader, kPulse, kPulseFields)

const auto kVCRDistortionFields = std::tuple{Field{"iTime", &VCRDistortionShader::iTime},
                                             Field{"vignetteOn", &VCRDistortionShader::vignetteOn},
                                             Field{"perspectiveOn", &VCRDistortionShader::perspectiveOn},
                                             Field{"distortionOn", &VCRDistortionShader::distortionOn},
                                             Field{"scanlinesOn", &VCRDistortionShader::scanlinesOn},
                                             Field{"vignetteMoving", &VCRDistortionShader::vignetteMoving},
                                             Field{"noiseTex", &VCRDistortionShader::noiseTex},
                                             Field{"glitchModifier", &VCRDistortionShader::glitchModifier},
                                             Field{"iResolution", &VCRDistortionShader::iResolution}};
// glitchModifier scales both shifts, so at 0 distortionOn moves nothing. onOff yields 0 or 1 and
// makes the shifts come and go. The torn band runs down the picture once every 4 units of iTime:
// at iTime 2 it is centred on y 0.5. vignetteMoving matters only with vignetteOn; it raises the
// strength from 1 to between 2.7 and 3.3, so a corner keeps about 6% of its light instead of 56%.
// The bounds test must stay last, or the noise would show outside the bent picture.
TAMBLO_GAME_SHADER(VCRDistortionShader, kVCRDistortion, kVCRDistortionFields)

const auto kThreeDFields = std::tuple{Field{"xrot", &ThreeDShader::xrot}, Field{"yrot", &ThreeDShader::yrot},
                                      Field{"zrot", &ThreeDShader::zrot}, Field{"dept", &ThreeDShader::dept}};
// Angles are in radians here. Each pixel sends a ray from the origin to a plane centred at (0, 0,
// dept). Without rotation the hit works out to q = (0.5 - p.x * dept, 0.5 + p.y * dept), so dept
// 0.5 fills the frame exactly, with x running from right to left, and a larger dept makes the
// plane smaller. Whether a pixel is drawn depends on the texel's blue, not its alpha: blue exactly
// 0 becomes transparent, anything else opaque.
TAMBLO_GAME_SHADER(ThreeDShader, kThreeD, kThreeDFields)

const auto kFuckingTriangleFields =
    std::tuple{Field{"rotX", &FuckingTriangle::rotX}, Field{"rotY", &FuckingTriangle::rotY}};
// rotX and rotY are in degrees, and the model turns about y first, then x. The 18 vertices form
// six triangles, two for the base and four sides; depth starts at 1 and drops whatever lies behind
// a triangle already drawn. Texture coordinates are interpolated divided by w and then restored:
// halfway between u 0 at w 1 and u 1 at w 3 this gives (1/6) / (2/3) = 0.25, not 0.5. The output
// is always opaque, with the starting colour where no triangle lies.
TAMBLO_GAME_SHADER(FuckingTriangle, kFuckingTriangle, kFuckingTriangleFields)
