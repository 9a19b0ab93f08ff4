// The door text device: what the standard output and input become once the session is
// open. Each write runs through one pipeline that sends the text to the caller and draws
// it on the local console.
#pragma once

#include <string_view>

namespace kovi {

// Makes the standard streams the door text device (remembering the console streams).
void InstallDoorDevice();
// Puts the console streams back.
void RemoveDoorDevice();
// Processes one write statement's characters.
void DeviceWrite(std::string_view text);

}  // namespace kovi
