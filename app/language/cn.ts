<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Tavrenix</name>
    <message>
        <source>Tavrenix</source>
        <translation>Tavrenix</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>内容</translation>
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
        <translation>缩放</translation>
    </message>
    <message>
        <source>1.0X</source>
        <translation>1.0X</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>1 Image</source>
        <translation>1 张图片</translation>
    </message>
    <message>
        <source>2-Grid</source>
        <translation>2 宫格</translation>
    </message>
    <message>
        <source>4-Grid</source>
        <translation>4 宫格</translation>
    </message>
    <message>
        <source>6-Grid</source>
        <translation>6 宫格</translation>
    </message>
    <message>
        <source>Freeze Image</source>
        <translation>冻结画面</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>自动对焦</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Auto Scan</source>
        <translation>自动扫描</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>3s</source>
        <translation>3秒</translation>
    </message>
    <message>
        <source>5s</source>
        <translation>5秒</translation>
    </message>
    <message>
        <source>10s</source>
        <translation>10秒</translation>
    </message>
    <message>
        <source>Manual Crop</source>
        <translation>手动裁剪</translation>
    </message>
    <message>
        <source>Auto Orientation</source>
        <translation>自动方向</translation>
    </message>
    <message>
        <source>Export Format</source>
        <translation>导出格式</translation>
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
        <translation>二维码</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>条形码</translation>
    </message>
    <message>
        <source>Link Preview</source>
        <translation>链接预览</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Capturing in 5</source>
        <translation>5 秒后拍摄</translation>
    </message>
    <message>
        <source>Present</source>
        <translation>演示</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>1 Auto</source>
        <translation>√ 自动</translation>
    </message>
    <message>
        <source>Start Auto Scan</source>
        <translation>开始自动扫描</translation>
    </message>
    <message>
        <source>Stop Auto Scan</source>
        <translation>停止自动扫描</translation>
    </message>
    <message>
        <source>Capturing in </source>
        <translation>拍摄倒计时 </translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>正在拍摄...</translation>
    </message>
    <message>
        <source>Barcode Info</source>
        <translation>条码信息</translation>
    </message>
    <message>
        <source>Scan QR Code</source>
        <translation>扫描二维码</translation>
    </message>
    <message>
        <source>Scan Barcode</source>
        <translation>扫描条形码</translation>
    </message>
    <message>
        <source>No Device Connected.</source>
        <translation>未连接设备。</translation>
    </message>
    <message>
        <source>Please connect a &lt;b&gt;Quarn Device&lt;/b&gt; to use the camera input.</source>
        <translation>请连接&lt;b&gt;Quarn 设备&lt;/b&gt;以使用摄像头输入。</translation>
    </message>
    <message>
        <source>Correct the file and ensure that it is displayed completely, which can improve recognition rate</source>
        <translation>请摆正文件并确保完整显示，可以提高识别率</translation>
    </message>
    <message>
        <source>Scan saved to </source>
        <translation>扫描已保存到 </translation>
    </message>
    <message>
        <source>scans saved to</source>
        <translation>份扫描已保存到</translation>
    </message>
    <message>
        <source>Lusket</source>
        <translation>演示</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Turn Left</source>
        <translation>向左旋转</translation>
    </message>
    <message>
        <source>Turn Right</source>
        <translation>向右旋转</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平镜像</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直镜像</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>QR / Barcode</source>
        <translation>二维码 / 条形码</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>打开链接</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Scan failed. Please try again.</source>
        <translation>扫描失败，请重试。</translation>
    </message>
    <message>
        <source>No QR Code detected. Please try again.</source>
        <translation>未检测到二维码，请重试。</translation>
    </message>
    <message>
        <source>No Barcode detected. Please try again.</source>
        <translation>未检测到条形码，请重试。</translation>
    </message>
    <message>
        <source>Import Image</source>
        <translation>导入图片</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Remove Image</source>
        <translation>移除图片</translation>
    </message>
    <message>
        <source>Place Snapshot</source>
        <translation>放入画面</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>遮罩</translation>
    </message>
    <message>
        <source>Text-to-Speech</source>
        <translation>文字朗读</translation>
    </message>
    <message>
        <source>Unfreeze Image</source>
        <translation>取消冻结</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>图像调节</translation>
    </message>
    <message>
        <source>Whiteboard</source>
        <translation>白板</translation>
    </message>
    <message>
        <source>compare</source>
        <translation>对比</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Hide Menus</source>
        <translation>隐藏菜单</translation>
    </message>
    <message>
        <source>Show Menus</source>
        <translation>显示菜单</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Could not save %1</source>
        <translation>无法保存 %1</translation>
    </message>
    <message>
        <source>No web browser could be opened. Updates are at %1</source>
        <translation>无法打开网页浏览器。更新请访问 %1</translation>
    </message>
    <message>
        <source>No web browser could be opened. The link is %1</source>
        <translation>无法打开网页浏览器。链接为 %1</translation>
    </message>
    <message>
        <source>Connect a camera to record.</source>
        <translation>请连接摄像头后再录像。</translation>
    </message>
    <message>
        <source>The camera has not delivered a picture yet.</source>
        <translation>摄像头尚未传来画面。</translation>
    </message>
    <message>
        <source>The recording could not be started.</source>
        <translation>无法开始录制。</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg)</source>
        <translation>图片 (*.png *.jpg)</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>无法打开 %1</translation>
    </message>
    <message>
        <source>The picture is too large to show: %1</source>
        <translation>图片过大，无法显示：%1</translation>
    </message>
    <message>
        <source>The picture is cut off or damaged: %1</source>
        <translation>图片不完整或已损坏：%1</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>The program cannot tell whether it is already running. %1</source>
        <translation>程序无法判断是否已在运行。%1</translation>
    </message>
</context>
<context>
    <name>singleinstance</name>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>程序已经在运行！</source>
        <translation>程序已经在运行！</translation>
    </message>
</context>
<context>
    <name>savefailure</name>
    <message>
        <source>Could not save %1</source>
        <translation>无法保存 %1</translation>
    </message>
    <message>
        <source>disk full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>folder not writable</source>
        <translation>文件夹不可写入</translation>
    </message>
    <message>
        <source>folder missing</source>
        <translation>文件夹不存在</translation>
    </message>
    <message>
        <source>file moved or deleted</source>
        <translation>文件已被移动或删除</translation>
    </message>
    <message>
        <source>Could not write to the temporary folder %1</source>
        <translation>无法写入临时文件夹 %1</translation>
    </message>
    <message>
        <source>Settings could not be saved to %1</source>
        <translation>设置无法保存到 %1</translation>
    </message>
</context>
<context>
    <name>CloseDialog</name>
    <message>
        <source>Quit Program?</source>
        <translation>退出程序？</translation>
    </message>
    <message>
        <source>Are you sure you want to quit this program?</source>
        <translation>确定要退出本程序吗？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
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
        <translation>关闭程序？</translation>
    </message>
    <message>
        <source>Are you sure you want to close this program?</source>
        <translation>确定要关闭本程序吗？</translation>
    </message>
    <message>
        <source>No, Cancel</source>
        <translation>不，取消</translation>
    </message>
    <message>
        <source>Yes, Close</source>
        <translation>是，关闭</translation>
    </message>
</context>
<context>
    <name>TextToSpeechDialog</name>
    <message>
        <source>Text-to-Speech</source>
        <translation>文字朗读</translation>
    </message>
    <message>
        <source>Reset Text</source>
        <translation>重置文本</translation>
    </message>
    <message>
        <source>Text-to-Speech Speed</source>
        <translation>朗读速度</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>慢速</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中速</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Play Audio</source>
        <translation>播放音频</translation>
    </message>
    <message>
        <source>Pause Audio</source>
        <translation>暂停音频</translation>
    </message>
    <message>
        <source>Export Audio</source>
        <translation>导出音频</translation>
    </message>
    <message>
        <source>Speech failed. Please try again.</source>
        <translation>语音生成失败，请重试。</translation>
    </message>
    <message>
        <source>There is no text to read.</source>
        <translation>没有可朗读的文字。</translation>
    </message>
</context>
<context>
    <name>ChexiaoDialog</name>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>HuabiDialog</name>
    <message>
        <source>Pen</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>Rubber</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>SolidCircle</source>
        <translation>实心圆</translation>
    </message>
    <message>
        <source>HollowCircle</source>
        <translation>空心圆</translation>
    </message>
    <message>
        <source>SolidRect</source>
        <translation>实心矩形</translation>
    </message>
    <message>
        <source>HollowRect</source>
        <translation>空心矩形</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>PenWidth</source>
        <translation>笔粗</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
</context>
<context>
    <name>WenziDialog</name>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>加粗</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>TextColor</source>
        <translation>文字颜色</translation>
    </message>
    <message>
        <source>BackgroundColor</source>
        <translation>背景颜色</translation>
    </message>
</context>
<context>
    <name>TishiDialog</name>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
</context>
<context>
    <name>VideoCapTip</name>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The video resolution exceeds the upper limit!</source>
        <translation>视频分辨率超出上限！</translation>
    </message>
    <message>
        <source>Please reselect the resolution and try again.
Maximum support 1920x1080 (16:9)/1600x1200 (4:3)</source>
        <translation>请重新选择分辨率后再试。
最高支持 1920x1080 (16:9)/1600x1200 (4:3)</translation>
    </message>
</context>
<context>
    <name>SettingsDialogClass</name>
    <message>
        <source>SettingsDialog</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>Software Language</source>
        <translation>软件语言</translation>
    </message>
    <message>
        <source>Camera Resolution</source>
        <translation>摄像头分辨率</translation>
    </message>
    <message>
        <source>Audio Device</source>
        <translation>音频设备</translation>
    </message>
    <message>
        <source>File Name Format</source>
        <translation>文件名格式</translation>
    </message>
    <message>
        <source>Current file name preview:</source>
        <translation>当前文件名预览：</translation>
    </message>
    <message>
        <source>Timestamp (YYYY_MM_DD_ + counter)</source>
        <translation>时间戳（YYYY_MM_DD_ + 计数）</translation>
    </message>
    <message>
        <source>Custom Prefix + counter </source>
        <translation>自定义前缀 + 计数 </translation>
    </message>
    <message>
        <source>Always ask</source>
        <translation>每次询问</translation>
    </message>
    <message>
        <source>Default Save Path</source>
        <translation>默认保存路径</translation>
    </message>
    <message>
        <source>Snapshot Settings</source>
        <translation>拍照设置</translation>
    </message>
    <message>
        <source>Export Format</source>
        <translation>导出格式</translation>
    </message>
    <message>
        <source>Record Settings</source>
        <translation>录像设置</translation>
    </message>
    <message>
        <source>Capture Output</source>
        <translation>录制内容</translation>
    </message>
    <message>
        <source>Hide menus</source>
        <translation>隐藏菜单</translation>
    </message>
    <message>
        <source>Show menus</source>
        <translation>显示菜单</translation>
    </message>
    <message>
        <source>Video Quality</source>
        <translation>视频质量</translation>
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
        <translation>每次扫描或录制时，都会提示您为文件命名。</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Application Language</source>
        <translation>界面语言</translation>
    </message>
    <message>
        <source>Camera Resolution</source>
        <translation>摄像头分辨率</translation>
    </message>
    <message>
        <source>Audio Device</source>
        <translation>音频设备</translation>
    </message>
    <message>
        <source>File Name Format</source>
        <translation>文件名格式</translation>
    </message>
    <message>
        <source>Current file name preview:</source>
        <translation>当前文件名预览：</translation>
    </message>
    <message>
        <source>Timestamp (YYYY_MM_DD_ + counter)</source>
        <translation>时间戳（YYYY_MM_DD_ + 计数）</translation>
    </message>
    <message>
        <source>Custom Prefix + counter </source>
        <translation>自定义前缀 + 计数 </translation>
    </message>
    <message>
        <source>Always ask</source>
        <translation>每次询问</translation>
    </message>
    <message>
        <source>Default Save Path</source>
        <translation>默认保存路径</translation>
    </message>
    <message>
        <source>Snapshot Settings</source>
        <translation>拍照设置</translation>
    </message>
    <message>
        <source>Export Format</source>
        <translation>导出格式</translation>
    </message>
    <message>
        <source>Record Settings</source>
        <translation>录像设置</translation>
    </message>
    <message>
        <source>Capture Output</source>
        <translation>录制内容</translation>
    </message>
    <message>
        <source>Hide menus</source>
        <translation>隐藏菜单</translation>
    </message>
    <message>
        <source>Show menus</source>
        <translation>显示菜单</translation>
    </message>
    <message>
        <source>Video Quality</source>
        <translation>视频质量</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>保存路径</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Please select a file save location</source>
        <translation>请选择文件保存位置</translation>
    </message>
    <message>
        <source>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;Only captures the selected video source, hiding all menus in the recording.&lt;/li&gt;&lt;li&gt;You will still be able to see and interact with the menus during the recording.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;仅录制所选视频源，录像中不显示任何菜单。&lt;/li&gt;&lt;li&gt;录制期间您仍可看到并操作菜单。&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;Captures the entire screen, including all menus.&lt;/li&gt;&lt;li&gt;Using this option allows you to capture other software as well.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;style&gt;ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;录制整个屏幕，包括所有菜单。&lt;/li&gt;&lt;li&gt;选择此项还可以录制其他软件的画面。&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
</context>
<context>
    <name>AttributeDialogClass</name>
    <message>
        <source>AttributeDialog</source>
        <translation>图像调节</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <source>√ 自动</source>
        <translation>√ 自动</translation>
    </message>
    <message>
        <source>Image Adjustments</source>
        <translation>图像调节</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
</context>
<context>
    <name>AttributeDialog</name>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>1 Auto</source>
        <translation>√ 自动</translation>
    </message>
</context>
<context>
    <name>RecordStartDialog</name>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>取消静音</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>End Recording</source>
        <translation>结束录制</translation>
    </message>
</context>
<context>
    <name>RecordStartDialogClass</name>
    <message>
        <source>RecordStartDialog</source>
        <translation>录制</translation>
    </message>
</context>
<context>
    <name>MubuAndGaoliangDialog</name>
    <message>
        <source>Cover Up</source>
        <translation>幕布</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>高亮</translation>
    </message>
</context>
<context>
    <name>MubuAndGaoliangDialogClass</name>
    <message>
        <source>MubuAndGaoliangDialog</source>
        <translation>遮罩</translation>
    </message>
</context>
<context>
    <name>timedscan</name>
    <message>
        <source>No scans were saved: %1</source>
        <translation>未保存任何扫描：%1</translation>
    </message>
    <message>
        <source>the timed scan was stopped before its first capture</source>
        <translation>定时扫描在第一次拍摄前已停止</translation>
    </message>
    <message>
        <source>the camera gave no picture</source>
        <translation>相机没有画面</translation>
    </message>
    <message>
        <source>no page could be made from the camera's picture</source>
        <translation>无法从相机画面生成页面</translation>
    </message>
    <message>
        <source>the page could not be written to %1</source>
        <translation>页面无法写入 %1</translation>
    </message>
    <message>
        <source>the temporary folder %1 could not be written</source>
        <translation>无法写入临时文件夹 %1</translation>
    </message>
</context>
<context>
    <name>outputnaming</name>
    <message>
        <source>Save Image</source>
        <translation>保存图片</translation>
    </message>
    <message>
        <source>Save Video</source>
        <translation>保存视频</translation>
    </message>
    <message>
        <source>Video files (*.mp4)</source>
        <translation>视频文件 (*.mp4)</translation>
    </message>
</context>
</TS>
