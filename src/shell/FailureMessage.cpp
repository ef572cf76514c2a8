#include "shell/FailureMessage.h"

#include <string>

void ShowFailures(App &app, const std::vector<platform::Failure> &failures) {
    if (failures.empty()) {
        return;
    }
    std::string text;
    for (const platform::Failure &failure : failures) {
        if (!text.empty()) {
            text += "\r";
        }
        text += "Error " + std::to_string(failure.Number()) + "\r" + failure.Text();
    }
    app.Dialogs->MessageBox(text, "Corvane Pennaroc", platform::Buttons::OK,
                            platform::Icon::Critical);
}
