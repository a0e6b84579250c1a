#shader vertex
#version 150 core
#extension GL_ARB_explicit_attrib_location : require

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;

uniform mat4 u_mRotation;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec3 u_color;
uniform vec3 u_lightPos;

out vec3 v_worldPos;
out vec3 v_normal;
// Handed on unchanged: llvmpipe shades faster from flat inputs than from uniforms.
flat out vec3 v_color;
flat out vec3 v_lightPos;

void main()
{
    vec4 worldPos = u_model * vec4(position, 1.0);
    v_worldPos = worldPos.xyz;
    // The listed normals are not all unit length; the rotation alone turns them.
    v_normal = normalize((u_mRotation * vec4(normal, 0.0)).xyz);
    v_color = u_color;
    v_lightPos = u_lightPos;
    gl_Position = u_projection * u_view * worldPos;
}

#shader fragment
#version 150 core

in vec3 v_worldPos;
in vec3 v_normal;
flat in vec3 v_color;
flat in vec3 v_lightPos;

out vec4 color;

void main()
{
    const float ambient = 0.3;
    vec3 toLight = normalize(v_lightPos - v_worldPos);
    float diffuse = max(dot(normalize(v_normal), toLight), 0.0);
    color = vec4(v_color * (ambient + (1.0 - ambient) * diffuse), 1.0);
}
