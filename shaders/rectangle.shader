#shader vertex
#version 150 core
#extension GL_ARB_explicit_attrib_location : require

layout(location = 0) in vec2 position;

uniform mat4 u_mvp;

void main()
{
    gl_Position = u_mvp * vec4(position, 0.0, 1.0);
}

#shader fragment
#version 150 core

out vec4 color;

void main()
{
    color = vec4(1.0);
}
