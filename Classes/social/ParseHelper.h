#pragma once

// The cloud and social calls over the Java bridge. For now the logout; the cloud save, friends and
// mail calls come with the social subsystem.
class ParseHelper {
public:
    // Sends "logoutFacebook" with no parameters; no reply is awaited.
    static void logoutFacebook();
};
