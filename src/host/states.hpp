// The host's two shared states, registered before anything else and kept for the process's life.
#pragma once

#include "../handover/handover.hpp"
#include "../oauth/oauth.hpp"

namespace vantile::host {

// The OAuth loopback listener slot.
using OauthState = oauth::OauthState;
// The project path handed over by the operating system and not yet taken by the page.
using PendingOpen = handover::PendingOpen;

}  // namespace vantile::host
