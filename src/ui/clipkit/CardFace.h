#pragma once

// The face a card shows: plain paper, the back of a secret, or a quiet temporary clip.
enum class CardFace { Paper, FaceDown, Quiet };
