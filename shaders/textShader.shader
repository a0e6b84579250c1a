#shader vertex
#version 150 core
#extension GL_ARB_explicit_attrib_location : require

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;

uniform mat4 u_MVP;

out vec2 v_TexCoord;

void main()
{
    gl_Position = u_MVP * vec4(position, 0.0, 1.0);
    v_TexCoord = texCoord;
}

#shader fragment
#version 150 core

in vec2 v_TexCoord;

uniform sampler2D u_Texture;
uniform vec3 textColor;

out vec4 color;

// Glyphs are white with coverage in alpha, so the tint becomes the letter's colour.
void main()
{
    color = vec4(textColor, 1.0) * texture(u_Texture, v_TexCoord);
}
