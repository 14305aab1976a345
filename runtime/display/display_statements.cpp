// The statements that switch between automatic and requested frame
// composition.
#include "runtime/display/display_statements.h"

#include "platform/plat_time.h"
#include "runtime/core/control.h"
#include "runtime/display/frame_composer.h"

void rt_display() {
    if (rt_control.auto_display.load() != RT_AUTO_DISPLAY_OFF) {
        // Let the frame thread compose one last automatic frame.
        rt_control.auto_display.store(RT_AUTO_DISPLAY_LAST_FRAME);
        while (rt_control.auto_display.load() != RT_AUTO_DISPLAY_OFF) {
            // The frame thread composes no more once the shutdown has begun.
            if (rt_control.stopping.load() != 0) rt_park_program_thread();
            plat_sleep_ms(1);
        }
    } else {
        compose_frame();
    }
}

void rt_auto_display() { rt_control.auto_display.store(RT_AUTO_DISPLAY_ON); }
