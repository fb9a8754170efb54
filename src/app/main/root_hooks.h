#pragma once

class Main;
class VelvaneAws;

/// Gives the core services, the heads and the scenes what they need from the layers above them.
/// The screen controller adds its own share when it is built.
void FillInHooks(Main& root, VelvaneAws& aws);
