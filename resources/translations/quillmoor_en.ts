<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ClipDisplay</name>
    <message>
        <source>Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gone in %1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gone in a minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 + %2 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expires %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Private key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One-time code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipGrouping</name>
    <message>
        <source>Best first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier this week</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipVerb</name>
    <message>
        <source>Install on this Mac…</source>
        <translation>Install on this computer…</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>New email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy hex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as CSS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as SwiftUI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as Markdown block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy without parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open on GitHub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as Markdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste as Markdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open in Maps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read in Quillmoor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark as Unread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark as Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportText</name>
    <message>
        <source>Quillmoor found %1 on this Mac%2, including ones added with npx skills. Add them to your Skills shelf?</source>
        <translation>Quillmoor found %1 on this computer%2, including ones added with npx skills. Add them to your Skills shelf?</translation>
    </message>
    <message>
        <source>Nothing is installed or changed on your Mac. Each source becomes a link on the Skills shelf; for GitHub repositories Quillmoor lists their skills and tells you about updates.</source>
        <translation>Nothing is installed or changed on your computer. Each source becomes a link on the Skills shelf; for GitHub repositories Quillmoor lists their skills and tells you about updates.</translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>Passwords, keys and codes stay on this Mac and disappear within the hour.</source>
        <translation>Passwords, keys and codes stay on this computer and disappear within the hour.</translation>
    </message>
    <message>
        <source>When you continue, macOS asks once whether Quillmoor may read what you copy. Choose Allow.</source>
        <translation>When you continue, Quillmoor starts keeping what you copy.</translation>
    </message>
    <message>
        <source>macOS is blocking it. Allow Quillmoor under Paste from Other Apps.</source>
        <translation>Something on this computer is blocking it.</translation>
    </message>
    <message>
        <source>Turn on Quillmoor under Accessibility, then come back here. Without it, the clip goes on the clipboard and you press ⌘V.</source>
        <translation>Quillmoor presses Ctrl+V for you in the app you were using. Where your desktop does not let it, the clip goes on the clipboard and you press Ctrl+V.</translation>
    </message>
    <message>
        <source>Open Settings…</source>
        <comment>paste</comment>
        <translation>Check Again</translation>
    </message>
    <message>
        <source>Same library on your iPhone</source>
        <translation>Same library on your phone</translation>
    </message>
    <message>
        <source>Sign in with the same email here and on your iPhone and both keep one library, on the web too. Signing in is optional.</source>
        <translation>Sign in with the same email here and on your phone and both keep one library, on the web too. Signing in is optional.</translation>
    </message>
</context>
<context>
    <name>MenuPanel</name>
    <message>
        <source>macOS will ask whether Quillmoor may read what you copy. Choose Allow.</source>
        <translation>When you press Start, Quillmoor begins keeping what you copy.</translation>
    </message>
    <message>
        <source>Sent from iPhone</source>
        <translation>Sent from your phone</translation>
    </message>
    <message>
        <source>Offline — clips are kept on this Mac</source>
        <translation>Offline — clips are kept on this computer</translation>
    </message>
</context>
<context>
    <name>InstallPrompter</name>
    <message>
        <source>Install a skill from your iPhone?</source>
        <translation>Install a skill from your phone?</translation>
    </message>
</context>
<context>
    <name>PanelWords</name>
    <message numerus="yes">
        <source>%lld clips</source>
        <translation>
            <numerusform>%n clip</numerusform>
            <numerusform>%n clips</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Search %lld clips</source>
        <translation>
            <numerusform>Search %n clip</numerusform>
            <numerusform>Search %n clips</numerusform>
        </translation>
    </message>
    <message>
        <source>Try fewer words, or ⇥ to another shelf.</source>
        <translation>Try fewer words, or Tab to another shelf.</translation>
    </message>
    <message>
        <source>⌘%1</source>
        <translation>Ctrl+%1</translation>
    </message>
    <message>
        <source>Quillmoor needs Accessibility access to press ⌘V for you. Without it, press ⌘V yourself after choosing.</source>
        <translation>Quillmoor presses Ctrl+V for you in the app you were using. Where your desktop does not let it, press Ctrl+V yourself after choosing.</translation>
    </message>
    <message>
        <source>Copied — press ⌘V</source>
        <translation>Copied — press Ctrl+V</translation>
    </message>
    <message>
        <source>↩</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>⇧↩</source>
        <translation>Shift+Enter</translation>
    </message>
    <message>
        <source>⌘1–9</source>
        <translation>Ctrl+1–9</translation>
    </message>
    <message>
        <source>⇥</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>⌥↩</source>
        <translation>Alt+Enter</translation>
    </message>
</context>
<context>
    <name>SkillInstallView</name>
    <message>
        <source>No AI coding tools found on this Mac. The skill will still be saved to ~/.agents/skills.</source>
        <translation>No AI coding tools found on this computer. The skill will still be saved to ~/.agents/skills.</translation>
    </message>
</context>
<context>
    <name>SkillsManagerView</name>
    <message>
        <source>Copy a link to a skills repository on GitHub and Quillmoor offers to install it for every AI tool on this Mac.</source>
        <translation>Copy a link to a skills repository on GitHub and Quillmoor offers to install it for every AI tool on this computer.</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Show in File Manager</translation>
    </message>
</context>
<context>
    <name>SourceName</name>
    <message>
        <source>Copied on iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pasted on iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shared on iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported skills</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Vocabulary</name>
    <message>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ideas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skills</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>People</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shopping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Articles, posts and videos you copy will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quotes, lines and references worth keeping will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Docs, tutorials and API references will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompts for ChatGPT, Claude, Midjourney and video models you copy will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps, services and open-source projects you copy will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snippets, commands and configs you copy will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent Skills repositories you copy will show up here, ready to install.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Names, addresses, emails and numbers will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product pages and prices you copy will show up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No shelf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AccountView</name>
    <message>
        <source>Sign in to see the same library on your Mac and iPhone. Everything on this device comes with you.</source>
        <translation>Sign in to see the same library on your computers and phone. Everything on this device comes with you.</translation>
    </message>
</context>
<context>
    <name>GeneralSettingsView</name>
    <message>
        <source>Without Accessibility access the clip is put on the clipboard and you press ⌘V yourself.</source>
        <translation>Where your desktop does not let Quillmoor press keys for you, the clip is put on the clipboard and you press Ctrl+V yourself.</translation>
    </message>
    <message>
        <source>Open Accessibility Settings…</source>
        <translation>Check Again</translation>
    </message>
</context>
<context>
    <name>PermissionsView</name>
    <message>
        <source>The one Quillmoor can't work without. macOS calls it Paste from Other Apps.</source>
        <translation>The one Quillmoor can't work without.</translation>
    </message>
    <message>
        <source>Lets the quick panel and Return paste for you. Without it the clip goes on the clipboard and you press ⌘V.</source>
        <translation>Lets the quick panel and Return paste for you by pressing Ctrl+V in the app you were using. Where your desktop does not let Quillmoor press keys, the clip goes on the clipboard and you press Ctrl+V.</translation>
    </message>
    <message>
        <source>Open Settings…</source>
        <comment>paste</comment>
        <translation>Check Again</translation>
    </message>
    <message>
        <source>Tells you when your iPhone sends a skill to install on this Mac.</source>
        <translation>Tells you when your phone sends a skill to install on this computer.</translation>
    </message>
    <message>
        <source>Passwords, keys and codes you copy stay on this Mac whatever you allow here.</source>
        <translation>Passwords, keys and codes you copy stay on this computer whatever you allow here.</translation>
    </message>
</context>
<context>
    <name>ExcludedAppsView</name>
    <message>
        <source>While one of these apps is in front, Quillmoor doesn't read what you copy, so nothing from it is kept, not even on this Mac. Passwords that password managers mark as hidden are already kept out of your library.</source>
        <translation>While one of these apps is in front, Quillmoor doesn't read what you copy, so nothing from it is kept, not even on this computer. Passwords that password managers mark as hidden are already kept out of your library.</translation>
    </message>
    <message>
        <source>Password managers on this Mac</source>
        <translation>Password managers on this computer</translation>
    </message>
</context>
<context>
    <name>SettingsWords</name>
    <message>
        <source>Use ⌘, ⌃ or ⌥ with a key.</source>
        <translation>Use Ctrl, Alt or Super with a key.</translation>
    </message>
    <message>
        <source>This Mac</source>
        <translation>This Computer</translation>
    </message>
    <message>
        <source>this Mac</source>
        <translation>this computer</translation>
    </message>
</context>
</TS>
