#pragma once

// The face drawn inside a clip card, in the order the choice tests them.
enum class FaceKind {
    Secret,
    SkillRepo,
    Link,
    Colour,
    Code,
    Markdown,
    Image,
    File,
    Quote,
    Prompt,
    Lines,
    Text,
};
