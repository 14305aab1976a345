// The statements that switch between automatic and requested frame composition.
#pragma once

// Compose one frame now; afterwards frames appear only on request.
void rt_display();

// Switch automatic frame composition back on.
void rt_auto_display();
