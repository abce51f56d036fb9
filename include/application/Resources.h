#ifndef RESOURCES_H
#define RESOURCES_H

// Registers the resource collections compiled into the static library; call once before using ":/" paths.
void initResources();

#endif
