#shader vertex
#version 150 core
#extension GL_ARB_explicit_attrib_location : require

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;

uniform mat4 u_MVP;
uniform vec3 textColor;

out vec2 v_TexCoord;
// Handed on unchanged: llvmpipe shades faster from flat inputs than from uniforms.
flat out vec3 v_textColor;

void main()
{
    gl_Position = u_MVP * vec4(position, 0.0, 1.0);
    v_TexCoord = texCoord;
    v_textColor = textColor;
}

#shader fragment
#version 150 core

in vec2 v_TexCoord;
flat in vec3 v_textColor;

uniform sampler2D u_Texture;

out vec4 color;

// Glyphs are white with coverage in alpha, so the tint becomes the letter's colour.
void main()
{
    color = vec4(v_textColor, 1.0) * texture(u_Texture, v_TexCoord);
}
