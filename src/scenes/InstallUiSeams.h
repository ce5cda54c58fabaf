#pragma once
// Connects the UI framework to the application layer: the loading overlay, the input blocker,
// dialogs by ID and localised text in the app's seams; the review button of the options dialog;
// the critical error of the user data load; the error dialog template; and the sound subsystem
// and persistent overlays, made once the first scene has loaded. Call once at start-up, before the first
// load.

void InstallUiSeams();
