<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Tavrenix</name>
    <message>
        <source>Tavrenix</source>
        <translation>Tavrenix</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>1.0X</source>
        <translation>1.0X</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>1 Image</source>
        <translation>1 Image</translation>
    </message>
    <message>
        <source>2-Grid</source>
        <translation>2-Grid</translation>
    </message>
    <message>
        <source>4-Grid</source>
        <translation>4-Grid</translation>
    </message>
    <message>
        <source>6-Grid</source>
        <translation>6-Grid</translation>
    </message>
    <message>
        <source>Freeze Image</source>
        <translation>Freeze Image</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Auto Focus</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Auto Scan</source>
        <translation>Auto Scan</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>3s</source>
        <translation>3s</translation>
    </message>
    <message>
        <source>5s</source>
        <translation>5s</translation>
    </message>
    <message>
        <source>10s</source>
        <translation>10s</translation>
    </message>
    <message>
        <source>Manual Crop</source>
        <translation>Manual Crop</translation>
    </message>
    <message>
        <source>Auto Orientation</source>
        <translation>Auto Orientation</translation>
    </message>
    <message>
        <source>Export Format</source>
        <translation>Export Format</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>QR Code</source>
        <translation>QR Code</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>Link Preview</source>
        <translation>Link Preview</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Capturing in 5</source>
        <translation>Capturing in 5</translation>
    </message>
    <message>
        <source>Present</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>1 Auto</source>
        <translation>√ Auto</translation>
    </message>
    <message>
        <source>Start Auto Scan</source>
        <translation>Start Auto Scan</translation>
    </message>
    <message>
        <source>Stop Auto Scan</source>
        <translation>Stop Auto Scan</translation>
    </message>
    <message>
        <source>Capturing in </source>
        <translation>Capturing in </translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Capturing...</translation>
    </message>
    <message>
        <source>Barcode Info</source>
        <translation>Barcode Info</translation>
    </message>
    <message>
        <source>Scan QR Code</source>
        <translation>Scan QR Code</translation>
    </message>
    <message>
        <source>Scan Barcode</source>
        <translation>Scan Barcode</translation>
    </message>
    <message>
        <source>No Device Connected.</source>
        <translation>No Device Connected.</translation>
    </message>
    <message>
        <source>Please connect a &lt;b&gt;Quarn Device&lt;/b&gt; to use the camera input.</source>
        <translation>Please connect a &lt;b&gt;Quarn Device&lt;/b&gt; to use the camera input.</translation>
    </message>
    <message>
        <source>Correct the file and ensure that it is displayed completely, which can improve recognition rate</source>
        <translation>Correct the file and ensure that it is displayed completely, which can improve recognition rate</translation>
    </message>
    <message>
        <source>Scan saved to </source>
        <translation>Scan saved to </translation>
    </message>
    <message>
        <source>scans saved to</source>
        <translation>scans saved to</translation>
    </message>
    <message>
        <source>Lusket</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Turn Left</source>
        <translation>Turn Left</translation>
    </message>
    <message>
        <source>Turn Right</source>
        <translation>Turn Right</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>QR / Barcode</source>
        <translation>QR / Barcode</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>Open Link</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Scan failed. Please try again.</source>
        <translation>Scan failed. Please try again.</translation>
    </message>
    <message>
        <source>No QR Code detected. Please try again.</source>
        <translation>No QR Code detected. Please try again.</translation>
    </message>
    <message>
        <source>No Barcode detected. Please try again.</source>
        <translation>No Barcode detected. Please try again.</translation>
    </message>
    <message>
        <source>Import Image</source>
        <translation>Import Image</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>Take Snapshot</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Remove Image</source>
        <translation>Remove Image</translation>
    </message>
    <message>
        <source>Place Snapshot</source>
        <translation>Place Snapshot</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Text-to-Speech</source>
        <translation>Text-to-Speech</translation>
    </message>
    <message>
        <source>Unfreeze Image</source>
        <translation>Unfreeze Image</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Adjustments</translation>
    </message>
    <message>
        <source>Whiteboard</source>
        <translation>Whiteboard</translation>
    </message>
    <message>
        <source>compare</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Hide Menus</source>
        <translation>Hide Menus</translation>
    </message>
    <message>
        <source>Show Menus</source>
        <translation>Show Menus</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Could not save %1</source>
        <translation>Could not save %1</translation>
    </message>
    <message>
        <source>No web browser could be opened. Updates are at %1</source>
        <translation>No web browser could be opened. Updates are at %1</translation>
    </message>
    <message>
        <source>No web browser could be opened. The link is %1</source>
        <translation>No web browser could be opened. The link is %1</translation>
    </message>
    <message>
        <source>Connect a camera to record.</source>
        <translation>Connect a camera to record.</translation>
    </message>
    <message>
        <source>The camera has not delivered a picture yet.</source>
        <translation>The camera has not delivered a picture yet.</translation>
    </message>
    <message>
        <source>The recording could not be started.</source>
        <translation>The recording could not be started.</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg)</source>
        <translation>Images (*.png *.jpg)</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>Could not open %1</translation>
    </message>
    <message>
        <source>The picture is too large to show: %1</source>
        <translation>The picture is too large to show: %1</translation>
    </message>
    <message>
        <source>The picture is cut off or damaged: %1</source>
        <translation>The picture is cut off or damaged: %1</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>The program cannot tell whether it is already running. %1</source>
        <translation>The program cannot tell whether it is already running. %1</translation>
    </message>
</context>
<context>
    <name>singleinstance</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>程序已经在运行！</source>
        <translation>The program is already running!</translation>
    </message>
</context>
<context>
    <name>savefailure</name>
    <message>
        <source>Could not save %1</source>
        <translation>Could not save %1</translation>
    </message>
    <message>
        <source>disk full</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>folder not writable</source>
        <translation>folder not writable</translation>
    </message>
    <message>
        <source>folder missing</source>
        <translation>folder missing</translation>
    </message>
    <message>
        <source>file moved or deleted</source>
        <translation>file moved or deleted</translation>
    </message>
    <message>
        <source>Could not write to the temporary folder %1</source>
        <translation>Could not write to the temporary folder %1</translation>
    </message>
    <message>
        <source>Settings could not be saved to %1</source>
        <translation>Settings could not be saved to %1</translation>
    </message>
</context>
<context>
    <name>CloseDialog</name>
    <message>
        <source>Quit Program?</source>
        <translation>Quit Program?</translation>
    </message>
    <message>
        <source>Are you sure you want to quit this program?</source>
        <translation>Are you sure you want to quit this program?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>CloseDialogClass</name>
    <message>
        <source>CloseDialog</source>
        <translation>CloseDialog</translation>
    </message>
    <message>
        <source>Close Program?</source>
        <translation>Close Program?</translation>
    </message>
    <message>
        <source>Are you sure you want to close this program?</source>
        <translation>Are you sure you want to close this program?</translation>
    </message>
    <message>
        <source>No, Cancel</source>
        <translation>No, Cancel</translation>
    </message>
    <message>
        <source>Yes, Close</source>
        <translation>Yes, Close</translation>
    </message>
</context>
<context>
    <name>TextToSpeechDialog</name>
    <message>
        <source>Text-to-Speech</source>
        <translation>Text-to-Speech</translation>
    </message>
    <message>
        <source>Reset Text</source>
        <translation>Reset Text</translation>
    </message>
    <message>
        <source>Text-to-Speech Speed</source>
        <translation>Text-to-Speech Speed</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Play Audio</source>
        <translation>Play Audio</translation>
    </message>
    <message>
        <source>Pause Audio</source>
        <translation>Pause Audio</translation>
    </message>
    <message>
        <source>Export Audio</source>
        <translation>Export Audio</translation>
    </message>
    <message>
        <source>Speech failed. Please try again.</source>
        <translation>Speech failed. Please try again.</translation>
    </message>
    <message>
        <source>There is no text to read.</source>
        <translation>There is no text to read.</translation>
    </message>
</context>
<context>
    <name>ChexiaoDialog</name>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>HuabiDialog</name>
    <message>
        <source>Pen</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>Rubber</source>
        <translation>Rubber</translation>
    </message>
    <message>
        <source>SolidCircle</source>
        <translation>Solid circle</translation>
    </message>
    <message>
        <source>HollowCircle</source>
        <translation>Hollow circle</translation>
    </message>
    <message>
        <source>SolidRect</source>
        <translation>Solid rectangle</translation>
    </message>
    <message>
        <source>HollowRect</source>
        <translation>Hollow rectangle</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>PenWidth</source>
        <translation>Pen width</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>WenziDialog</name>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>TextColor</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>BackgroundColor</source>
        <translation>Background color</translation>
    </message>
</context>
<context>
    <name>TishiDialog</name>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
</context>
<context>
    <name>VideoCapTip</name>
    <message>
        <source>Tips</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The video resolution exceeds the upper limit!</source>
        <translation>The video resolution exceeds the upper limit!</translation>
    </message>
    <message>
        <source>Please reselect the resolution and try again.
Maximum support 1920x1080 (16:9)/1600x1200 (4:3)</source>
        <translation>Please reselect the resolution and try again.
Maximum support 1920x1080 (16:9)/1600x1200 (4:3)</translation>
    </message>
</context>
<context>
    <name>SettingsDialogClass</name>
    <message>
        <source>SettingsDialog</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>Software Language</source>
        <translation>Software Language</translation>
    </message>
    <message>
        <source>Camera Resolution</source>
        <translation>Camera Resolution</translation>
    </message>
    <message>
        <source>Audio Device</source>
        <translation>Audio Device</translation>
    </message>
    <message>
        <source>File Name Format</source>
        <translation>File Name Format</translation>
    </message>
    <message>
        <source>Current file name preview:</source>
        <translation>Current file name preview:</translation>
    </message>
    <message>
        <source>Timestamp (YYYY_MM_DD_ + counter)</source>
        <translation>Timestamp (YYYY_MM_DD_ + counter)</translation>
    </message>
    <message>
        <source>Custom Prefix + counter </source>
        <translation>Custom Prefix + counter </translation>
    </message>
    <message>
        <source>Always ask</source>
        <translation>Always ask</translation>
    </message>
    <message>
        <source>Default Save Path</source>
        <translation>Default Save Path</translation>
    </message>
    <message>
        <source>Snapshot Settings</source>
        <translation>Snapshot Settings</translation>
    </message>
    <message>
        <source>Export Format</source>
        <translation>Export Format</translation>
    </message>
    <message>
        <source>Record Settings</source>
        <translation>Record Settings</translation>
    </message>
    <message>
        <source>Capture Output</source>
        <translation>Capture Output</translation>
    </message>
    <message>
        <source>Hide menus</source>
        <translation>Hide menus</translation>
    </message>
    <message>
        <source>Show menus</source>
        <translation>Show menus</translation>
    </message>
    <message>
        <source>Video Quality</source>
        <translation>Video Quality</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>RadioButton</source>
        <translation>RadioButton</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>You will be prompted to name your file every time you scan or record.</source>
        <translation>You will be prompted to name your file every time you scan or record.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Application Language</source>
        <translation>Application Language</translation>
    </message>
    <message>
        <source>Camera Resolution</source>
        <translation>Camera Resolution</translation>
    </message>
    <message>
        <source>Audio Device</source>
        <translation>Audio Device</translation>
    </message>
    <message>
        <source>File Name Format</source>
        <translation>File Name Format</translation>
    </message>
    <message>
        <source>Current file name preview:</source>
        <translation>Current file name preview:</translation>
    </message>
    <message>
        <source>Timestamp (YYYY_MM_DD_ + counter)</source>
        <translation>Timestamp (YYYY_MM_DD_ + counter)</translation>
    </message>
    <message>
        <source>Custom Prefix + counter </source>
        <translation>Custom Prefix + counter </translation>
    </message>
    <message>
        <source>Always ask</source>
        <translation>Always ask</translation>
    </message>
    <message>
        <source>Default Save Path</source>
        <translation>Default Save Path</translation>
    </message>
    <message>
        <source>Snapshot Settings</source>
        <translation>Snapshot Settings</translation>
    </message>
    <message>
        <source>Export Format</source>
        <translation>Export Format</translation>
    </message>
    <message>
        <source>Record Settings</source>
        <translation>Record Settings</translation>
    </message>
    <message>
        <source>Capture Output</source>
        <translation>Capture Output</translation>
    </message>
    <message>
        <source>Hide menus</source>
        <translation>Hide menus</translation>
    </message>
    <message>
        <source>Show menus</source>
        <translation>Show menus</translation>
    </message>
    <message>
        <source>Video Quality</source>
        <translation>Video Quality</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>Save Path</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Please select a file save location</source>
        <translation>Please select a file save location</translation>
    </message>
    <message>
        <source>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;Only captures the selected video source, hiding all menus in the recording.&lt;/li&gt;&lt;li&gt;You will still be able to see and interact with the menus during the recording.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;Only captures the selected video source, hiding all menus in the recording.&lt;/li&gt;&lt;li&gt;You will still be able to see and interact with the menus during the recording.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;Captures the entire screen, including all menus.&lt;/li&gt;&lt;li&gt;Using this option allows you to capture other software as well.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;Captures the entire screen, including all menus.&lt;/li&gt;&lt;li&gt;Using this option allows you to capture other software as well.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
</context>
<context>
    <name>AttributeDialogClass</name>
    <message>
        <source>AttributeDialog</source>
        <translation>Image Adjustments</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>√ 自动</source>
        <translation>√ Auto</translation>
    </message>
    <message>
        <source>Image Adjustments</source>
        <translation>Image Adjustments</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
</context>
<context>
    <name>AttributeDialog</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>1 Auto</source>
        <translation>√ Auto</translation>
    </message>
</context>
<context>
    <name>RecordStartDialog</name>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>End Recording</source>
        <translation>End Recording</translation>
    </message>
</context>
<context>
    <name>RecordStartDialogClass</name>
    <message>
        <source>RecordStartDialog</source>
        <translation>RecordStartDialog</translation>
    </message>
</context>
<context>
    <name>MubuAndGaoliangDialog</name>
    <message>
        <source>Cover Up</source>
        <translation>Cover Up</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Highlight</translation>
    </message>
</context>
<context>
    <name>MubuAndGaoliangDialogClass</name>
    <message>
        <source>MubuAndGaoliangDialog</source>
        <translation>MubuAndGaoliangDialog</translation>
    </message>
</context>
<context>
    <name>timedscan</name>
    <message>
        <source>No scans were saved: %1</source>
        <translation>No scans were saved: %1</translation>
    </message>
    <message>
        <source>the timed scan was stopped before its first capture</source>
        <translation>the timed scan was stopped before its first capture</translation>
    </message>
    <message>
        <source>the camera gave no picture</source>
        <translation>the camera gave no picture</translation>
    </message>
    <message>
        <source>no page could be made from the camera's picture</source>
        <translation>no page could be made from the camera's picture</translation>
    </message>
    <message>
        <source>the page could not be written to %1</source>
        <translation>the page could not be written to %1</translation>
    </message>
    <message>
        <source>the temporary folder %1 could not be written</source>
        <translation>the temporary folder %1 could not be written</translation>
    </message>
</context>
<context>
    <name>outputnaming</name>
    <message>
        <source>Save Image</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>Save Video</source>
        <translation>Save Video</translation>
    </message>
    <message>
        <source>Video files (*.mp4)</source>
        <translation>Video files (*.mp4)</translation>
    </message>
</context>
</TS>
