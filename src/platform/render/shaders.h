#pragma once

// GLSL of the renderer's programs: lit surfaces (also unlit sprites and marks), shadow depth,
// the sky gradient and the upscale of the 3D picture. Surfaces come in variants: opaque ones never discard, so the rasteriser
// can reject hidden pixels before shading them, SEE_THROUGH ones may; SOFT_SHADOWS takes four
// filtered taps; NO_SHADOWS none, for surfaces past the shadows' reach; GLOSSY adds the
// specular highlight and rim; UNLIT skips all lighting; TEXTURED reads the main texture.
// Variants, not uniforms: a software rasteriser runs both sides of a branch.
namespace zx::shaders {

// VERTEX_LIGHT, for matte opaque surfaces (lit, not glossy, back faces culled), takes the light
// per vertex: exact for flat faces, close on smooth ones, and it leaves the rasteriser three
// values to interpolate instead of five, with only the shadow, texture and fog per pixel. The
// shadow coordinate is affine in the position, so it is interpolated rather than worked out
// per pixel.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform vec2 uTiling;
uniform float uNormalBias;
#ifdef VERTEX_LIGHT
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
out vec4 vAmbientU;  // the colour in ambient light; u
out vec4 vSunV;      // the colour in full sunlight; v
out vec4 vWorldA;    // the world position, off the surface by the shadows' normal bias; alpha
#else
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
#endif
#ifndef NO_SHADOWS
out vec3 vShadow;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * w;
#ifdef VERTEX_LIGHT
  vec3 n = normalize(uNormalMat * aNormal);
  vec4 color = uColor * aColor;
  vec2 uv = aUV * uTiling;
  vAmbientU = vec4(color.rgb * mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5), uv.x);
  vSunV = vec4(color.rgb * uLightColor * max(dot(n, uToLight), 0.0), uv.y);
#ifdef NO_SHADOWS
  vWorldA = vec4(w.xyz, color.a);
#else
  vWorldA = vec4(w.xyz + n * uNormalBias, color.a);
  vShadow = (uLightVP * vec4(vWorldA.xyz, 1.0)).xyz * 0.5 + 0.5;
#endif
#else
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUV = aUV * uTiling;
  vColor = aColor;
#ifndef NO_SHADOWS
  vec4 ls = uLightVP * vec4(w.xyz + normalize(vNormal) * uNormalBias, 1.0);
  vShadow = ls.xyz * 0.5 + 0.5;
#endif
#endif
}
)";

inline constexpr const char* kSurfaceFragment = R"(#version 330 core
#ifdef VERTEX_LIGHT
in vec4 vAmbientU;
in vec4 vSunV;
in vec4 vWorldA;
#else
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
#endif
#ifndef NO_SHADOWS
in vec3 vShadow;
#endif
out vec4 oColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;     // static casters, kept between frames
uniform sampler2DShadow uMovingShadowMap;  // this frame's moving casters, lit outside its window
uniform vec3 uMovingWindow;  // moving map uv = static uv * x + yz
uniform float uGloss;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;           // start, 1 / (end - start), on
uniform vec4 uShadowParams;  // depth bias, strength, distance, texel size
float Shadow(float d) {
#ifdef NO_SHADOWS
  return 1.0;
#else
  vec3 at = vShadow;
  // No check that the point is inside the light's window: it holds everything nearer than the
  // shadow distance, and at that distance the fade below has reached zero.
  float z = at.z - uShadowParams.x;
  float lit;
#ifdef SOFT_SHADOWS
  float t = uShadowParams.w;
  lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 tap = at.xy + vec2(i == 0 || i == 2 ? -t : t, i < 2 ? -t : t);
    lit += 0.25 * min(texture(uShadowMap, vec3(tap, z)), texture(uMovingShadowMap, vec3(tap * uMovingWindow.x + uMovingWindow.yz, z)));
  }
#else
  lit = min(texture(uShadowMap, vec3(at.xy, z)),
            texture(uMovingShadowMap, vec3(at.xy * uMovingWindow.x + uMovingWindow.yz, z)));
#endif
  float fade = clamp((uShadowParams.z - d) / (0.15 * uShadowParams.z), 0.0, 1.0);
  return 1.0 - (1.0 - lit) * uShadowParams.y * fade;
#endif
}
void main() {
#ifdef VERTEX_LIGHT
  vec4 base = vec4(1.0, 1.0, 1.0, vWorldA.w);
#ifdef TEXTURED
  base *= texture(uTex, vec2(vAmbientU.w, vSunV.w));
#endif
  float d = distance(vWorldA.xyz, uCamPos);
  // A face turned from the sun has no sunlight for its shadow to take away.
  vec3 c = base.rgb * (vAmbientU.rgb + vSunV.rgb * Shadow(d));
#else
  vec4 base = uColor * vColor;
#ifdef TEXTURED
  base *= texture(uTex, vUV);
#endif
#ifdef SEE_THROUGH
  if (base.a < 0.01) discard;  // the empty corners of sprites cost no blending
#endif
  vec3 c = base.rgb;
  float d = distance(vWorld, uCamPos);
#ifndef UNLIT
  {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToLight), 0.0);
    float sh = ndl > 0.0 ? Shadow(d) : 1.0;
    vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    c = base.rgb * (amb + uLightColor * (ndl * sh));
#ifdef GLOSSY
    vec3 v = (uCamPos - vWorld) / max(d, 1e-4);
    float specular = pow(max(dot(n, normalize(uToLight + v)), 0.0), 4.0 + uGloss * 60.0) * uGloss * sh;
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * uGloss * 0.35;
    c += uLightColor * specular * step(0.001, ndl) + uAmbSky * rim;
#endif
  }
#endif
#endif
  float f = clamp((d - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  oColor = vec4(mix(c, uFogColor, f), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMVP;
void main() { gl_Position = uLightMVP * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A band across the screen from uBottom up; below it the camera's clear gives the sky's colour.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform float uBottom;
out vec2 vNdc;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, (gl_VertexID & 2) != 0 ? 1.0 : uBottom);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
void main() {
  vec3 d = normalize(uForward + vNdc.x * uTan.x * uRight + vNdc.y * uTan.y * uUp);
  // Square roots and squarings, not pow: a software rasteriser pays for pow per pixel.
  vec3 c = d.y > 0.0 ? mix(uHorizon, uTop, sqrt(d.y)) : mix(uHorizon, uBelow, clamp(-d.y * 6.0, 0.0, 1.0));
  float s = max(dot(d, uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  c += uSunColor * uSunSize * (smoothstep(0.9994, 0.9997, s) * 1.5 + s8 * s8 * 0.35);
  oColor = vec4(c, 1.0);
}
)";

// The scaled 3D picture onto the screen: a quad of two triangles, filtered.
inline constexpr const char* kUpscaleVertex = R"(#version 330 core
out vec2 vUV;
void main() {
  vUV = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  gl_Position = vec4(vUV * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(#version 330 core
in vec2 vUV;
out vec4 oColor;
uniform sampler2D uPicture;
void main() { oColor = texture(uPicture, vUV); }
)";

}  // namespace zx::shaders
