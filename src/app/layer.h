#pragma once

// The app layer reads the names of the layers it links as its own.
namespace nivola::updates {
}
namespace nivola::play {
}
namespace nivola::windows {
}
namespace nivola::wallpapers {
}
namespace nivola::game {
}
namespace nivola::trees {
}
namespace nivola::decorations {
}
namespace nivola::review {
}
namespace nivola::friends {
}
namespace nivola::onboarding {
}
namespace nivola::news {
}
namespace nivola::desk {
}
namespace nivola::fight {
}
namespace nivola::visitors {
}
namespace nivola::deskkit {
}
namespace nivola::network {
}
namespace nivola::weather {
}
namespace nivola::kit {
}
namespace nivola::core {
}
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::app {
using namespace nivola::updates;
using namespace nivola::play;
using namespace nivola::windows;
using namespace nivola::wallpapers;
using namespace nivola::game;
using namespace nivola::trees;
using namespace nivola::decorations;
using namespace nivola::review;
using namespace nivola::friends;
using namespace nivola::onboarding;
using namespace nivola::news;
using namespace nivola::desk;
using namespace nivola::fight;
using namespace nivola::visitors;
using namespace nivola::deskkit;
using namespace nivola::network;
using namespace nivola::weather;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::app
