#pragma once
// GLSL ES 3.00 sources, kept simple enough for phone GPUs.

namespace render::shaders {

// Lit meshes. The scene's surfaces are flat or gently curved and lit by one
// far light, so the light and the ambient are worked out per vertex; only the
// shadow and the fog distance need each pixel.
inline const char* kLitVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
in vec4 iModel0, iModel1, iModel2, iModel3;
in vec3 iNormal0, iNormal1, iNormal2;
in vec4 iColor;
in vec2 iLook;  // unlit (0 or 1), emission
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
out vec3 vSteady;   // what no shadow takes away: ambient and emission, or the unlit colour
out vec3 vDirect;   // the light's share, which the shadow dims
out float vAlpha;
out vec3 vFromCam;
out vec3 vLight;
void main() {
  vec4 w = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  vec4 base = iColor * aColor;
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = uAmbient * mix(0.75, 1.1, 0.5 + 0.5 * n.y);
  float lit = 1.0 - iLook.x;
  vSteady = base.rgb * mix(vec3(1.0), ambient + vec3(iLook.y), lit);
  vDirect = base.rgb * uLightColor * ndl * lit;
  vAlpha = base.a;
  vFromCam = w.xyz - uCamPos;
  vec4 l = uLightViewProj * w;
  vLight = l.xyz / l.w * 0.5 + 0.5;
  gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vSteady;
in vec3 vDirect;
in float vAlpha;
in vec3 vFromCam;
in vec3 vLight;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform sampler2DShadow uShadow;
uniform float uShadowOn;
out vec4 outColor;
// One filtered tap blends a 2x2 texel patch. The map is drawn at half the
// texels the light asks for, so that patch spans the same stretch of ground
// as a 4x4 patch would at full size: the same soft edge for a quarter of the
// lookups and memory.
float shadowAt() {
  vec3 p = vLight;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  return texture(uShadow, vec3(p.xy, p.z - 0.002));
}
void main() {
  // Faces turned from the light have nothing for a shadow to take.
  bool direct = uShadowOn > 0.5 && dot(vDirect, vec3(1.0)) > 0.002;
  float sh = direct ? shadowAt() : 1.0;
  vec3 c = vSteady + vDirect * mix(0.3, 1.0, sh);
  float f = clamp((length(vFromCam) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  outColor = vec4(mix(c, uFogColor, f * f), vAlpha);
}
)";

inline const char* kDepthVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
in vec4 iModel0, iModel1, iModel2, iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

inline const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

inline const char* kSkyVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
out float vY;
void main() { vY = aPos.y * 0.5 + 0.5; gl_Position = vec4(aPos.xy, 1.0, 1.0); }
)";

inline const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in float vY;
uniform vec3 uHorizon;
uniform vec3 uTop;
uniform float uHorizonY;
out vec4 outColor;
void main() {
  float t = smoothstep(uHorizonY - 0.05, 1.0, vY);
  outColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

// Particles and trails: world-space vertices; aNormal.xy carries the sprite
// coordinate (-1..1) and aNormal.z says round (1) or ribbon (0).
inline const char* kParticleVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vUv;
out vec4 vColor;
void main() { vUv = aNormal; vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

inline const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec3 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
  float a = vColor.a;
  if (vUv.z > 0.5) {
    float r = length(vUv.xy);
    if (r > 1.0) discard;
    a *= smoothstep(1.0, 0.55, r);
  } else {
    a *= 1.0 - abs(vUv.y);
  }
  outColor = vec4(vColor.rgb, a);
}
)";

// UI: aPos in canvas units mapped by uMatrix; aUv is the element's 0..1
// coordinate (a glyph's atlas place for text); the item's size and shape
// come with each corner and stay flat across it.
inline const char* kUiVertex = R"(#version 300 es
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aSize;
layout(location=4) in vec4 aShape;
layout(location=5) in vec4 aOutline;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
flat out vec2 vSize;
flat out vec4 vShape;
flat out vec4 vOutline;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSize = aSize;
  vShape = aShape;
  vOutline = aOutline;
  gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);
}
)";

// The UI fragment body, compiled once per SHAPE (0 rect, 1 rounded, 2 circle,
// 3 ring, 4 text, 5 button, 6 gradient) and FILL (0 none, 1 horizontal,
// 2 vertical, 3 radial), which the renderer defines ahead of it: a software
// rasteriser runs every side of a runtime branch, so each item pays only for
// its own shape.
inline const char* kUiFragmentBody = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in vec2 vSize;     // pixels
// Corner radius (px), fill amount, radial fill start (turns clockwise from
// the top), text outline width (distance-field units).
flat in vec4 vShape;
flat in vec4 vOutline;
uniform sampler2D uAtlas;
out vec4 outColor;
float roundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
#if FILL == 1
  if (vUv.x > vShape.y) discard;
#elif FILL == 2
  if (vUv.y > vShape.y) discard;
#elif FILL == 3
  vec2 fromMid = vUv - 0.5;
  if (fract(atan(fromMid.x, fromMid.y) / 6.2831853 - vShape.z) > vShape.y) discard;
#endif
  vec4 c = vColor;
#if SHAPE == 4
  float dist = texture(uAtlas, vUv).r;
  float w = max(fwidth(dist) * 0.75, 0.0001);
  float fillA = smoothstep(0.5 - w, 0.5 + w, dist);
  float outA = smoothstep(0.5 - vShape.w - w, 0.5 - vShape.w + w, dist) * vOutline.a;
  vec3 rgb = mix(vOutline.rgb, c.rgb, fillA);
  outColor = vec4(rgb, max(fillA, outA) * c.a);
#else
  vec2 p = (vUv - 0.5) * vSize;
#if SHAPE == 1 || SHAPE == 5
  float aa = clamp(0.5 - roundBox(p, vSize * 0.5, min(vShape.x, min(vSize.x, vSize.y) * 0.5)), 0.0, 1.0);
#elif SHAPE == 2
  float aa = clamp(0.5 - (length(p) - min(vSize.x, vSize.y) * 0.5), 0.0, 1.0);
#elif SHAPE == 3
  float ring = abs(length(p) - min(vSize.x, vSize.y) * 0.42) - min(vSize.x, vSize.y) * 0.08;
  float aa = clamp(0.5 - ring, 0.0, 1.0);
#else
  float aa = 1.0;
#endif
#if SHAPE == 5
  // Buttons: a darker lip along the bottom and a soft top highlight.
  float lip = smoothstep(0.16, 0.12, vUv.y);
  c.rgb = mix(c.rgb, c.rgb * 0.62, lip);
  c.rgb += vec3(0.10) * smoothstep(0.55, 1.0, vUv.y);
#elif SHAPE == 6
  c.rgb *= mix(0.8, 1.1, vUv.y);
#endif
  outColor = vec4(c.rgb, c.a * aa);
#endif
}
)";

}  // namespace render::shaders
