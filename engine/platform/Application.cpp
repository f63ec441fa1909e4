#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance)
        log("Application: a second application object replaces the first");
    g_instance = this;
}

Application::~Application() {
    // The application goes at exit: nothing the key-value store holds may stay unwritten.
    KeyValueStore::getInstance()->flush();
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

}  // namespace engine
