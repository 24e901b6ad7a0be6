#pragma once

// The benchmarks read the names of every layer as their own.
namespace nivola::app {
}
namespace nivola::decorations {
}
namespace nivola::desk {
}
namespace nivola::visitors {
}
namespace nivola::fight {
}
namespace nivola::game {
}
namespace nivola::review {
}
namespace nivola::onboarding {
}
namespace nivola::news {
}
namespace nivola::trees {
}
namespace nivola::deskkit {
}
namespace nivola::snowman {
}
namespace nivola::windows {
}
namespace nivola::kit {
}
namespace nivola::wallpapers {
}
namespace nivola::network {
}
namespace nivola::weather {
}
namespace nivola::core {
}
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::bench {
using namespace nivola::app;
using namespace nivola::decorations;
using namespace nivola::desk;
using namespace nivola::fight;
using namespace nivola::game;
using namespace nivola::visitors;
using namespace nivola::review;
using namespace nivola::onboarding;
using namespace nivola::news;
using namespace nivola::trees;
using namespace nivola::deskkit;
using namespace nivola::snowman;
using namespace nivola::windows;
using namespace nivola::kit;
using namespace nivola::wallpapers;
using namespace nivola::network;
using namespace nivola::weather;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::bench
