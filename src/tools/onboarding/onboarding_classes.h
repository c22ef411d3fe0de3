// Registration of the onboarding components (triggers, actions, hints) in the component catalogue, so that
// scenes and prefabs can name them. Idempotent; main thread only.
#pragma once

namespace Korvane::View::Triggers {

void RegisterOnboardingClasses();

}  // namespace Korvane::View::Triggers
