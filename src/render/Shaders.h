#pragma once
// GLSL ES 3.00 sources, kept simple enough for phone GPUs.

namespace render::shaders {

inline const char* kLitVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out vec4 vLight;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  vColor = aColor;
  vLight = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCamPos;
uniform float uUnlit;
uniform float uEmission;
uniform sampler2DShadow uShadow;
uniform float uShadowOn;
uniform float uTexel;
out vec4 outColor;
float shadowAt() {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      s += texture(uShadow, vec3(p.xy + vec2(float(x), float(y)) * uTexel, p.z - 0.002));
  return s / 9.0;
}
void main() {
  vec4 base = uColor * vColor;
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
  float sh = uShadowOn > 0.5 ? shadowAt() : 1.0;
  float hemi = 0.5 + 0.5 * n.y;
  vec3 ambient = uAmbient * mix(0.75, 1.1, hemi);
  vec3 lit = base.rgb * (ambient + uLightColor * ndl * mix(0.3, 1.0, sh)) + base.rgb * uEmission;
  vec3 c = mix(lit, base.rgb, uUnlit);
  float d = length(vWorld - uCamPos);
  float f = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  outColor = vec4(mix(c, uFogColor, f * f), base.a);
}
)";

inline const char* kDepthVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

inline const char* kSkyVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
out float vY;
void main() { vY = aPos.y * 0.5 + 0.5; gl_Position = vec4(aPos.xy, 0.999, 1.0); }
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

// UI: aPos in canvas units mapped by uMatrix; aNormal.xy is the element's
// 0..1 coordinate; shapes are drawn by distance functions so corners stay crisp.
inline const char* kUiVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aNormal.xy; vColor = aColor; gl_Position = uMatrix * vec4(aPos.xy, 0.0, 1.0); }
)";

inline const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform int uShape;      // 0 rect, 1 rounded, 2 circle, 3 ring, 4 text, 5 button, 6 gradient
uniform vec2 uSize;      // pixels
uniform float uRadius;   // pixels
uniform int uFill;       // 0 none, 1 horizontal, 2 vertical, 3 radial
uniform float uAmount;
uniform float uFillOrigin;  // radial fills: start, turns clockwise from the top
uniform sampler2D uAtlas;
uniform vec4 uOutline;
uniform float uOutlineWidth;
out vec4 outColor;
float roundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  if (uFill == 1 && vUv.x > uAmount) discard;
  if (uFill == 2 && vUv.y > uAmount) discard;
  if (uFill == 3) {
    vec2 d = vUv - 0.5;
    float a = fract(atan(d.x, d.y) / 6.2831853 - uFillOrigin);
    if (a > uAmount) discard;
  }
  vec4 c = vColor;
  if (uShape == 4) {
    float dist = texture(uAtlas, vUv).r;
    float w = max(fwidth(dist) * 0.75, 0.0001);
    float fillA = smoothstep(0.5 - w, 0.5 + w, dist);
    float outA = smoothstep(0.5 - uOutlineWidth - w, 0.5 - uOutlineWidth + w, dist) * uOutline.a;
    vec3 rgb = mix(uOutline.rgb, c.rgb, fillA);
    outColor = vec4(rgb, max(fillA, outA) * c.a);
    return;
  }
  vec2 p = (vUv - 0.5) * uSize;
  float d = 0.0;
  if (uShape == 1 || uShape == 5) d = roundBox(p, uSize * 0.5, min(uRadius, min(uSize.x, uSize.y) * 0.5));
  else if (uShape == 2) d = length(p) - min(uSize.x, uSize.y) * 0.5;
  else if (uShape == 3) d = abs(length(p) - min(uSize.x, uSize.y) * 0.42) - min(uSize.x, uSize.y) * 0.08;
  else d = -1.0;
  float aa = uShape == 0 ? 1.0 : clamp(0.5 - d, 0.0, 1.0);
  if (uShape == 5) {
    // Buttons: a darker lip along the bottom and a soft top highlight.
    float lip = smoothstep(0.16, 0.12, vUv.y);
    c.rgb = mix(c.rgb, c.rgb * 0.62, lip);
    c.rgb += vec3(0.10) * smoothstep(0.55, 1.0, vUv.y);
  }
  if (uShape == 6) c.rgb *= mix(0.8, 1.1, vUv.y);
  outColor = vec4(c.rgb, c.a * aa);
}
)";

}  // namespace render::shaders
