/*
 * Holds the scenes and controllers in tables indexed by id and passes updates, draws and input to
 * the active ones. A slot must be filled before a dispatch reaches its id, as the calls go through
 * its pointer unchecked.
 */
#include "app/registry.h"

#include "app/flowcontrol.h"

std::vector<FlowControl*> scenes;
std::vector<FlowControl*> controllers;
std::vector<int> activeScenes{0};
std::vector<int> activeControllers{0};

void setActiveScene(int id) {
    activeScenes.clear();
    activeScenes.push_back(id);
}

void activateController(int id) {
    for (int active : activeControllers)
        if (active == id)
            return;
    activeControllers.push_back(id);
}

// The old scene is gone before this returns: one that replaces its own slot must not touch its
// members afterwards.
void replaceScene(int id, FlowControl* scene) {
    delete scenes.at(id);
    scenes.at(id) = scene;
}

// Visits the ids that were active when the loop began: a switch made by one of the calls only
// takes effect for the next dispatch.
template <typename Call>
static void dispatch(const std::vector<int>& active, const std::vector<FlowControl*>& table,
                     Call call) {
    const std::vector<int> ids = active;
    for (int id : ids)
        call(table.at(id));
}

// The controllers' ids are copied only after the scenes' calls, so a controller that a scene
// activates already runs in the same dispatch.
template <typename Call> static void dispatchAll(Call call) {
    dispatch(activeScenes, scenes, call);
    dispatch(activeControllers, controllers, call);
}

void updateActive() {
    dispatchAll([](FlowControl* object) { object->update(); });
}

void renderActive(float stepFraction) {
    dispatchAll([stepFraction](FlowControl* object) {
        object->stepFraction = stepFraction;
        object->render();
    });
}

void dispatchKey(int key, int scancode, int action, int mods) {
    dispatchAll([&](FlowControl* object) { object->onKey(key, scancode, action, mods); });
}

void dispatchMouseButton(int button, int action, int mods) {
    dispatchAll([&](FlowControl* object) { object->onMouseButton(button, action, mods); });
}
